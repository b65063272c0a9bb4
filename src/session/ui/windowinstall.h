#pragma once

#include "session/ui/tfrmmain.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <functional>

namespace qelvar {

// Gives the main window's action `actionName` the opener of the child window
// class Form (one instance, see TFrmMain::OpenForm), made by `create`. A
// StoreError while the window is made (the book could not give it its lists
// or grouping boxes) is shown and no window opens.
template <class Form>
void InstallWindow(TFrmMain &main, const char *actionName, std::function<Form *()> create)
{
    main.setWindowOpener(QLatin1String(actionName), [&main, create = std::move(create)] {
        try {
            main.OpenForm<Form>(create);
        } catch (const StoreError &e) {
            MsgWarn(e.message(), &main);
        }
    });
}

// The same with the window made as Form(main.session()).
template <class Form> void InstallWindow(TFrmMain &main, const char *actionName)
{
    InstallWindow<Form>(main, actionName, [&main] { return new Form(main.session()); });
}

} // namespace qelvar
