// Every window test runs with Qt's own texts in Chinese, as the program does,
// whatever language the machine running the tests is set to.

#include "session/ui/applicationsetup.h"

#include <QCoreApplication>

namespace {

void installQtChinese()
{
    qelvar::InstallQtChinese();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQtChinese)
