#include "session/ui/tfrmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qelvar"));
    QApplication::setApplicationDisplayName(QStringLiteral("服装厂管理"));
    qelvar::TFrmMain window;
    window.show();
    return app.exec();
}
