// qelvar-cli: the account book tools without windows, for scripts, cron jobs
// and the test suite.

#include "cli/commands.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <QTextStream>

#include <cstdio>

namespace {

void usage(QTextStream &err)
{
    err << "用法：qelvar-cli <命令> ...\n"
           "  book create FILE --name NAME    建立新账册\n"
           "  book info FILE                  账册信息（JSON）\n"
           "  book check FILE                 检查账册\n"
           "  book upgrade FILE               升级账册到本程序的版本\n"
           "  book backup FILE DEST           备份账册\n"
           "  book compact FILE               整理压缩账册（输出结果代码）\n"
           "  sql FILE \"SELECT ...\"           执行一条只读查询，输出 CSV\n"
           "  barcode --type TYPE --text TEXT --png|--svg OUT   生成条码图片\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing barcodes with their text needs fonts, hence a GUI application
    // that renders off screen; everything else runs without one.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && qstrcmp(argv[1], "barcode") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            static QTemporaryDir runtime;
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("qelvar-cli"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    int code;
    if (command == QLatin1String("book"))
        code = qelvar::cli::RunBookCommand(args, out, err);
    else if (command == QLatin1String("sql"))
        code = qelvar::cli::RunSqlCommand(args, out, err);
    else if (command == QLatin1String("barcode"))
        code = qelvar::cli::RunBarcodeCommand(args, out, err);
    else {
        err << "未知命令：" << command << "\n";
        usage(err);
        code = 2;
    }
    out.flush();
    err.flush();
    return code;
}
