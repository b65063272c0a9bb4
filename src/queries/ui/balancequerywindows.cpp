#include "queries/ui/balancequerywindows.h"

#include "documents/ui/documentwindows.h"
#include "queries/ui/tfrmancquhkmoney.h"
#include "queries/ui/tfrmancqukccargo.h"
#include "session/ui/tfrmmain.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

namespace qelvar {

namespace {

template <class Form> void install(TFrmMain &main, const char *action)
{
    main.setWindowOpener(QLatin1String(action), [&main] {
        try {
            main.OpenForm<Form>([&main] {
                auto *form = new Form(main.session());
                form->setDocumentOpener([&main](const QString &kindCode, qint64 number) {
                    OpenDocumentWindow(main, kindCode, number);
                });
                return form;
            });
        } catch (const StoreError &e) {
            MsgWarn(e.message(), &main);
        }
    });
}

} // namespace

void InstallBalanceQueryWindows(TFrmMain &main)
{
    install<TFrmMDIqUCLKC>(main, "AcQryUCLKC");
    install<TFrmMDIqUCJKC>(main, "AcQryUCJKC");
    install<TFrmMDIqUCPKC>(main, "AcQryUCPKC");
    install<TFrmMDIqUYSHK>(main, "AcQryUYSHK");
    install<TFrmMDIqUYFHK>(main, "AcQryUYFHK");
}

} // namespace qelvar
