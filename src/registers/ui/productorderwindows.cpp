#include "registers/ui/productorderwindows.h"

#include "registers/ui/tfrmmditcp.h"
#include "registers/ui/tfrmmditdd.h"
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

void InstallProductOrderWindows(TFrmMain &main)
{
    install<TFrmMDItCP>(main, "AcRegCP");
    install<TFrmMDItDD>(main, "AcRegDD");
}

} // namespace qelvar
