#include "queries/ui/progressquerywindows.h"

#include "queries/ui/tfrmancqpopro.h"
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
            // The book could not give the window its order list: no window
            // opens.
            MsgWarn(e.message(), &main);
        }
    });
}

} // namespace

void InstallProgressQueryWindows(TFrmMain &main)
{
    install<TFrmMDIpoProCL>(main, "AcQryPOproCL");
    install<TFrmMDIpoProCP>(main, "AcQryPOproCP");
}

} // namespace qelvar
