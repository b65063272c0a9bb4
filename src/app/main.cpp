// qelvar: the desktop program.

#include "store/booklockguard.h"
#include "documents/ui/documentwindows.h"
#include "queries/ui/balancequerywindows.h"
#include "queries/ui/progressquerywindows.h"
#include "queries/ui/summaryquerywindows.h"
#include "registers/ui/productorderwindows.h"
#include "registers/ui/registerwindows.h"
#include "session/ui/applicationsetup.h"
#include "session/ui/tfrmmain.h"
#include "session/ui/tfrmmoduphint.h"
#include "session/ui/tfrmsplash.h"
#include "store/appfolders.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QApplication>
#include <QLockFile>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Before anything can open a book: its locks must not depend on which
    // descriptors of the file the process happens to close.
    qelvar::GuardBookLocks();
    QApplication app(argc, argv);
    qelvar::SetUpApplication();

    try {
        qelvar::EnsureAppFolders();
    } catch (const qelvar::StoreError &e) {
        qelvar::MsgWarn(e.message());
        return 1;
    }

    // One copy per user: the lock lives in the application home and is given
    // up by the system when this process ends, however it ends.
    QLockFile instance(qelvar::GetAppPath() + QStringLiteral("qelvar.lock"));
    instance.setStaleLockTime(0);
    if (!instance.tryLock(0)) {
        qelvar::MsgInfo(QStringLiteral("该程序已经打开！"));
        return 0;
    }

    auto *splash = new qelvar::TFrmSplash;
    splash->show();
    app.processEvents();

    qelvar::StartUpdateNotice(&app);

    qelvar::TFrmMain window;
    qelvar::InstallRegisterWindows(window);
    qelvar::InstallProductOrderWindows(window);
    qelvar::InstallDocumentWindows(window);
    qelvar::InstallBalanceQueryWindows(window);
    qelvar::InstallProgressQueryWindows(window);
    qelvar::InstallSummaryQueryWindows(window);
    QObject::connect(
        &window, &qelvar::TFrmMain::terminateRequested, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window] { window.ShowLoginGuide(true); });
    return app.exec();
}
