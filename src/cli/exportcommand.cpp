// qelvar-cli export: runs one read-only query on a book and writes its rows
// with the same writers as the grids' export, for scripts and cron jobs.

#include "cli/clerkmessage.h"
#include "cli/commands.h"

#include "exchange/dataset.h"
#include "exchange/datasetloader.h"
#include "exchange/exportformat.h"
#include "exchange/exporttable.h"
#include "exchange/exportwriter.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QFileInfo>

namespace qelvar::cli {

namespace {

// Parses the export command's arguments and opens the book named by FILE, with upgrading and
// session registration switched off. It runs the SQL through OpenReadOnlyQuery and passes every
// field of the result to ExportToFile, in the format that the --out file's extension selects.
// Argument mistakes go through badArguments and exit with 2. A StoreError from opening, querying
// or writing becomes one clerk line with exit 1. On success it prints the row count and the path
// that the writer returns.
const char *const kUsage =
    "export FILE --sql \"SELECT ...\" --out OUT.xlsx|.csv|.html|.xml [--title 标题]";

// Writes the reason, then the usage line from kUsage, and returns 2, the exit code for an argument
// error.
int badArguments(QTextStream &err, const QString &why)
{
    err << "参数错误：" << why << "\n"
        << "用法：qelvar-cli " << kUsage << "\n";
    return 2;
}

} // namespace

int RunExportCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString file, sql, target, title;
    bool haveSql = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // After a bare "--", the next argument is taken as the book file even if it starts with
        // "--". A file already given earlier, or a second word after "--", is an argument error.
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (!file.isEmpty())
                return badArguments(err, QStringLiteral("不认识的参数 %1").arg(a));
            file = a;
            continue;
        }
        // Reads the following argument into the option's value and moves i past it. It returns
        // false when the option is the last argument, so args {"--out"} fails.
        const auto next = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args.at(++i);
            return true;
        };
        if (a == u"--sql") {
            if (!next(sql))
                return badArguments(err, QStringLiteral("--sql 缺少查询语句"));
            haveSql = true;
        } else if (a == u"--out") {
            if (!next(target))
                return badArguments(err, QStringLiteral("--out 缺少文件名"));
        } else if (a == u"--title") {
            if (!next(title))
                return badArguments(err, QStringLiteral("--title 缺少标题"));
        } else if (file.isEmpty() && !a.startsWith(u"--")) {
            file = a;
        } else {
            return badArguments(err, QStringLiteral("不认识的参数 %1").arg(a));
        }
    }
    if (file.isEmpty())
        return badArguments(err, QStringLiteral("缺少账册文件"));
    // A query that is blank or only whitespace counts as missing, just like an absent --sql.
    if (!haveSql || sql.trimmed().isEmpty())
        return badArguments(err, QStringLiteral("缺少 --sql"));
    if (target.isEmpty())
        return badArguments(err, QStringLiteral("缺少 --out"));
    // The format comes only from the extension of the --out name. An extension outside the four
    // listed yields no value.
    const auto format = ExportFormatOfFile(target);
    if (!format)
        return badArguments(err, QStringLiteral("导出文件的扩展名应为 .xlsx、.csv、.html 或 .xml"));

    try {
        BookOpenOptions options;
        options.upgrade = false;
        options.registerSession = false;
        options.sessionUser = QStringLiteral("export");
        auto book = Book::open(file, options);
        const auto set = OpenReadOnlyQuery(*book, sql);
        const QString written = ExportToFile(
            ExportTable::allFields(*set, {},
                                   title.isEmpty() ? QFileInfo(target).completeBaseName() : title),
            target, *format);
        out << "已导出 " << set->recordCount() << " 行到 " << written << "\n";
        return 0;
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
        return 1;
    }
}

namespace {

const CommandRegistration exportRegistration{
    {"export",
     "export FILE --sql \"SELECT ...\" --out OUT   把只读查询的结果导出为 xlsx/csv/html/xml",
     &RunExportCommand}};

} // namespace

} // namespace qelvar::cli
