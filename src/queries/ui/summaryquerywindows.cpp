#include "queries/ui/summaryquerywindows.h"

#include "queries/ui/tfrmancqsumcargo.h"
#include "queries/ui/tfrmancqsummoney.h"
#include "session/ui/tfrmmain.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

namespace qelvar {

namespace {

template <class Form> void install(TFrmMain &main, const char *action)
{
    main.setWindowOpener(QLatin1String(action), [&main] {
        try {
            main.OpenForm<Form>([&main] { return new Form(main.session()); });
        } catch (const StoreError &e) {
            // The book could not give the window its lists or grouping
            // boxes: no window opens.
            MsgWarn(e.message(), &main);
        }
    });
}

} // namespace

void InstallSummaryQueryWindows(TFrmMain &main)
{
    install<TFrmMDIqCLRK>(main, "AcQryCLRK");
    install<TFrmMDIqCLDB>(main, "AcQryCLDB");
    install<TFrmMDIqCLTC>(main, "AcQryCLTC");
    install<TFrmMDIqCPTC>(main, "AcQryCPTC");
    install<TFrmMDIqCPRK>(main, "AcQryCPRK");
    install<TFrmMDIqCPDB>(main, "AcQryCPDB");
    install<TFrmMDIqCPJH>(main, "AcQryCPJH");
    install<TFrmMDIqHKSQ>(main, "AcQryHKSQ");
    install<TFrmMDIqHKZF>(main, "AcQryHKZF");
}

} // namespace qelvar
