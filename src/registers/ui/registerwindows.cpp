#include "registers/ui/registerwindows.h"

#include "registers/ui/tfrmmditck.h"
#include "registers/ui/tfrmmditcl.h"
#include "registers/ui/tfrmmditcs.h"
#include "registers/ui/tfrmmditkh.h"
#include "registers/ui/tfrmmdityg.h"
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
            MsgWarn(e.message(), &main);
        }
    });
}

} // namespace

void InstallRegisterWindows(TFrmMain &main)
{
    install<TFrmMDItCK>(main, "AcRegCK");
    install<TFrmMDItYG>(main, "AcRegYG");
    install<TFrmMDItCS>(main, "AcRegCS");
    install<TFrmMDItKH>(main, "AcRegKH");
    install<TFrmMDItCL>(main, "AcRegCL");
}

} // namespace qelvar
