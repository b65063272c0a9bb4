#include "session/ui/tfrmmain.h"

#include "store/helpers.h"

#include <QMdiArea>
#include <QStatusBar>

namespace qelvar {

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("服装厂管理系统"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    statusBar()->showMessage(QStringLiteral("版本 %1").arg(BuildText()));
    resize(1024, 700);
}

} // namespace qelvar
