#include "documents/ui/documentwindows.h"

#include "documents/ui/tfrmmdidcldb.h"
#include "documents/ui/tfrmmdidclrk.h"
#include "documents/ui/tfrmmdidcltc.h"
#include "documents/ui/tfrmmdidcpdb.h"
#include "documents/ui/tfrmmdidcpjh.h"
#include "documents/ui/tfrmmdidcprk.h"
#include "documents/ui/tfrmmdidcptc.h"
#include "documents/ui/tfrmmdidhksq.h"
#include "documents/ui/tfrmmdidhkzf.h"
#include "documents/ui/tfrmmodsheetfind.h"
#include "session/session.h"
#include "session/ui/tfrmmain.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QPointer>
#include <memory>

namespace qelvar {

namespace {

using SharedFinder = std::function<TFrmModSheetFind *()>;

template <class Form> void install(TFrmMain &main, const char *action, const SharedFinder &finder)
{
    main.setWindowOpener(QLatin1String(action), [&main, finder] {
        try {
            main.OpenForm<Form>([&main, finder] { return new Form(main.session(), finder()); });
        } catch (const StoreError &e) {
            MsgWarn(e.message(), &main);
        }
    });
}

} // namespace

void InstallDocumentWindows(TFrmMain &main)
{
    // The finder reads the book of the session; a new login gets a new one.
    auto holder = std::make_shared<QPointer<TFrmModSheetFind>>();
    const SharedFinder finder = [&main, holder]() -> TFrmModSheetFind * {
        if (!*holder) {
            *holder = new TFrmModSheetFind(*main.session().book(), &main);
            QObject::connect(&main.session(), &Session::closed, *holder, &QObject::deleteLater);
        }
        return *holder;
    };
    install<TFrmMDIdCLRK>(main, "AcDatCLRK", finder);
    install<TFrmMDIdCLDB>(main, "AcDatCLDB", finder);
    install<TFrmMDIdCLTC>(main, "AcDatCLTC", finder);
    install<TFrmMDIdCPTC>(main, "AcDatCPTC", finder);
    install<TFrmMDIdCPRK>(main, "AcDatCPRK", finder);
    install<TFrmMDIdCPDB>(main, "AcDatCPDB", finder);
    install<TFrmMDIdCPJH>(main, "AcDatCPJH", finder);
    install<TFrmMDIdHKZF>(main, "AcDatHKZF", finder);
    install<TFrmMDIdHKSQ>(main, "AcDatHKSQ", finder);
}

} // namespace qelvar
