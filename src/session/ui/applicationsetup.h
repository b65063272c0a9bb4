#pragma once

#include <QIcon>

namespace qelvar {

// Qt's own texts -- file dialogs, the right-click menu of every text box,
// calendar pop-ups, standard buttons -- in Chinese whatever language the
// system is set to: loads Qt's Chinese catalogue and makes Chinese (China)
// the locale every widget starts from. Needs only a QCoreApplication; false
// when Qt's translations are not installed.
bool InstallQtChinese();

// The program's own icon, on the main window, its child windows and dialogs
// (otherwise Qt shows its logo there).
QIcon ProgramIcon();

// Everything the desktop program sets up before its first window: names,
// fonts, Qt's Chinese texts and the icon. The window titles carry the
// program's name themselves, so no display name is set that the system
// would append to every title (and twice to the main window's).
void SetUpApplication();

} // namespace qelvar
