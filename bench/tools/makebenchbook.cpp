// qelvar_benchbook FILE [LINES]: writes the large benchmark book (by default
// 1,000,000 document lines over five years) for the query benchmarks, which
// read it through QELVAR_BENCH_BOOK.

#include "largebook.h"

#include "store/storeerror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        err << "用法：qelvar_benchbook FILE [LINES]\n";
        return 2;
    }
    // Book creation writes beside the application home; keep it private.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QELVAR_HOME"))
        qputenv("QELVAR_HOME", home.path().toUtf8());
    qelvar::LargeBookSize size;
    if (args.size() == 2) {
        bool ok = false;
        size.lines = args[1].toLongLong(&ok);
        if (!ok || size.lines <= 0) {
            err << "LINES 应为正整数\n";
            return 2;
        }
    }
    QElapsedTimer timer;
    timer.start();
    try {
        qelvar::GenerateLargeBook(args[0], size, [&](qint64 done, qint64 total) {
            out << "\r" << done << " / " << total << " 行，" << timer.elapsed() / 1000 << " 秒";
            out.flush();
        });
    } catch (const qelvar::StoreError &e) {
        err << "\n" << e.message() << "\n";
        return 1;
    }
    out << "\n已生成 " << args[0] << "，用时 " << timer.elapsed() / 1000 << " 秒\n";
    return 0;
}
