// trace: the history behind a stock, receivable or payable balance -- the
// opening balance before a date and every movement since.

#include "cli/clerkmessage.h"
#include "cli/commands.h"
#include "cli/queryoptions.h"

#include "queries/historytrace.h"
#include "queries/queryoutput.h"
#include "queries/querywindowdef.h"
#include "store/book.h"
#include "store/storeerror.h"

namespace qelvar::cli {

namespace {

// Shown by the command help. NAME must name a query window that has a trace, and the note on each
// NAME says what --place is for it.
const char *const kUsage =
    "trace FILE NAME --place P [--article A] --since D [--date D] [--checked all|yes]\n"
    "      [--colour C] [--size S] [--model M] [--order O] [--group f1,f2,...]\n"
    "      [--format csv|json]\n"
    "      NAME: qUCLKC qUCJKC qUCPKC（--place 为仓库或车间，--article 必填）\n"
    "            qUYSHK qUYFHK（--place 为客户或厂商；--group 取 dateD,sheetName,sheetID,"
    "proof,ddCode,cpCode/clCode,ygCode）";

// Checks the arguments, builds a TraceRequest, runs HistoryTrace over the opened book and writes
// the result as CSV or JSON. Returns 0 on success and 1 on a StoreError; every refusal of the
// arguments goes through QueryBadArguments.
int RunTraceCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QueryOptions o;
    QString error;
    // Only the listed option names are accepted; for any other, parse fills `error`.
    if (!o.parse(args,
                 {"place", "article", "since", "date", "checked", "colour", "size", "model",
                  "order", "group", "format"},
                 error))
        return QueryBadArguments(err, error);
    // The two positionals are the book file and the query name. --place and --since are required
    // for every trace.
    if (o.positional.size() != 2 || !o.has(QStringLiteral("place")) ||
        !o.has(QStringLiteral("since")))
        return QueryBadArguments(err, QStringLiteral("trace FILE NAME --place P --since D ..."));
    const QueryWindowDef *def = FindQueryWindow(o.positional.at(1));
    if (!def || !def->hasTrace())
        return QueryBadArguments(
            err, QStringLiteral("没有名为 %1 的可追溯查询").arg(o.positional.at(1)));
    const QString format =
        o.has(QStringLiteral("format")) ? o.value(QStringLiteral("format")) : QStringLiteral("csv");
    if (format != QLatin1String("csv") && format != QLatin1String("json"))
        return QueryBadArguments(err, QStringLiteral("--format 只能是 csv 或 json"));

    TraceRequest r;
    r.place = o.value(QStringLiteral("place"));
    r.article = o.value(QStringLiteral("article"));
    // Both dates report into the same `error`, so one check after the second call catches either.
    // A missing --date leaves `until` as a null QDate.
    r.since = o.date(QStringLiteral("since"), QDate(), error);
    r.until = o.date(QStringLiteral("date"), QDate(), error);
    if (!error.isEmpty())
        return QueryBadArguments(err, error);
    // An absent value or "all" leaves r.checked at its default. Only "yes" restricts the trace to
    // checked documents.
    const QString checked = o.value(QStringLiteral("checked"));
    if (checked == QLatin1String("yes"))
        r.checked = CheckedState::Checked;
    else if (!checked.isEmpty() && checked != QLatin1String("all"))
        return QueryBadArguments(err, QStringLiteral("--checked 只能是 all 或 yes"));
    if (o.has(QStringLiteral("colour")))
        r.shCode = o.value(QStringLiteral("colour"));
    if (o.has(QStringLiteral("size")))
        r.cmCode = o.value(QStringLiteral("size"));
    if (o.has(QStringLiteral("model")))
        r.xhCode = o.value(QStringLiteral("model"));
    r.fields = o.list(QStringLiteral("group"));
    // --group is only for receivable and payable traces. A stock trace refuses it.
    if (def->family != QueryFamily::OwedBalance && !r.fields.isEmpty())
        return QueryBadArguments(err, QStringLiteral("库存追溯没有 --group 选项"));
    // A balance of one order traces that order's movements only.
    if (o.has(QStringLiteral("order"))) {
        // The reverse rule: an owed-balance trace refuses --order.
        if (def->family == QueryFamily::OwedBalance)
            return QueryBadArguments(err, QStringLiteral("应收应付追溯没有 --order 选项"));
        // The order filter travels as a group entry: field ddCode, caption 订单 and the given order
        // code.
        r.groups.push_back(
            {QStringLiteral("ddCode"), QStringLiteral("订单"), o.value(QStringLiteral("order"))});
    }

    // Only StoreError is caught here. Any other exception leaves the function.
    try {
        auto book = OpenQueryBook(o.positional.at(0));
        const HistoryTrace trace(*book, *def);
        const TraceResult result = trace.run(r);
        out << (format == QLatin1String("json") ? QueryOutput::TraceJson(result)
                                                : QueryOutput::TraceCsv(result));
        return 0;
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
        return 1;
    }
}

// A namespace-scope object, built during static initialisation. It carries the command name, the
// usage text and the handler.
const CommandRegistration reg{{"trace", kUsage, &RunTraceCommand}};

} // namespace

} // namespace qelvar::cli
