// qelvar: the desktop program.

#include "store/booklockguard.h"
#include "documents/ui/documentwindows.h"
#include "qelvarversion.h"
#include "queries/ui/balancequerywindows.h"
#include "queries/ui/progressquerywindows.h"
#include "queries/ui/summaryquerywindows.h"
#include "registers/ui/productorderwindows.h"
#include "registers/ui/registerwindows.h"
#include "session/ui/applicationsetup.h"
#include "session/instancechannel.h"
#include "session/ui/tfrmmain.h"
#include "session/ui/tfrmmoddbpass.h"
#include "session/ui/tfrmmoduphint.h"
#include "session/ui/tfrmsplash.h"
#include "store/appfolders.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Also the source of the manual page: whatever is said here is said there.
const char kHelp[] =
    "用法：qelvar [账册文件]\n"
    "服装生产管理系统的桌面程序：登记、单据、查询、计件和工资，数据保存在账册文件里。\n"
    "给出账册文件时，登录向导选中这个账册；程序已经在运行时，账册交给运行中的程序。\n"
    "\n"
    "选项：\n"
    "  账册文件                        要打开的账册（*.qbk），不在账册列表中时加入列表\n"
    "  --help, -h                      显示本说明\n"
    "  --version                       显示版本号\n"
    "\n"
    "环境变量：\n"
    "  QELVAR_HOME                     程序的主文件夹，默认为 ~/.local/share/qelvar\n"
    "\n"
    "文件：\n"
    "  $QELVAR_HOME/index.ini          本机的账册列表和设置；[AutoBackup] 节的 Enabled（1 开，0 "
    "关）、\n"
    "                                  Daily、Weekly、Monthly 决定保留多少天、周、月的自动备份\n"
    "                                  （默认 1、7、4、12）\n"
    "  $QELVAR_HOME/data/              新账册的默认位置\n"
    "  $QELVAR_HOME/bak/               自动备份：关闭账册时，以及账册整天打开时每天一次，\n"
    "                                  按账册文件名和日期命名（账册名-2026-12-12.qbk）；\n"
    "                                  用 qelvar-cli book backups 列出，book restore 恢复\n"
    "  $QELVAR_HOME/Errlog.txt         错误记录\n";

// Answers --help and --version before any window system is needed, so that
// the manual page can be made on a machine without a display.
bool answeredFromCommandLine(int argc, char *argv[], int &code)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            code = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qelvar %s\n", QELVAR_VERSION);
            code = 0;
            return true;
        }
    }
    return false;
}

// The book file named on the command line, if any.
QString bookArgument()
{
    for (const QString &arg : QCoreApplication::arguments().mid(1))
        if (!arg.startsWith(QLatin1Char('-')))
            return arg;
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can open a book: its locks must not depend on which
    // descriptors of the file the process happens to close.
    qelvar::GuardBookLocks();
    int code = 0;
    if (answeredFromCommandLine(argc, argv, code))
        return code;

    QApplication app(argc, argv);
    qelvar::SetUpApplication();
    QApplication::setApplicationVersion(QStringLiteral(QELVAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("qelvar"));
    // The installed icon where the desktop has it, the drawn one elsewhere.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("qelvar"), qelvar::ProgramIcon()));

    try {
        qelvar::EnsureAppFolders();
    } catch (const qelvar::StoreError &e) {
        qelvar::MsgWarn(e.message());
        return 1;
    }

    // One copy per user and home; a later start hands its book over.
    const QString book = bookArgument();
    qelvar::InstanceChannel instance(qelvar::GetAppPath());
    if (!instance.claim()) {
        if (!instance.handOver(book))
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
    QObject::connect(&instance, &qelvar::InstanceChannel::bookRequested, &window,
                     &qelvar::TFrmMain::OpenBookFromOutside, Qt::QueuedConnection);
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window, book] {
        if (!book.isEmpty())
            window.loginWizard()->chooseBook(book);
        window.ShowLoginGuide(true);
    });
    code = app.exec();
    window.CloseForExit();
    return code;
}
