// query: the result of any query window for given conditions, as CSV or
// JSON -- the same core and the same numbers as the window.

#include "cli/clerkmessage.h"
#include "cli/commands.h"
#include "cli/queryoptions.h"

#include "queries/queryerror.h"
#include "queries/queryoutput.h"
#include "queries/queryrequest.h"
#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "store/book.h"
#include "store/storeerror.h"

namespace qelvar::cli {

namespace {

// The text registered below as this command's usage; the list of NAME values here is plain text
// and is not checked against the windows FindQueryWindow knows.
const char *const kUsage =
    "query FILE NAME [--from D] [--to D] [--date D] [--stock S] [--trader T] [--order O]\n"
    "      [--person P] [--product P] [--article TEXT] [--checked all|yes|no]\n"
    "      [--group f1,f2,...] [--pivot shCode|cmCode|xhCode] [--format csv|json]\n"
    "      NAME: qCLRK qCLDB qCLTC qCPTC qCPRK qCPDB qCPJH qUCLKC qUCJKC qUCPKC\n"
    "            dHKSQ dHKZF qUYSHK qUYFHK poproCL poproCP";

// Maps the --checked word onto a CheckedState. An absent option reads as an empty value, so it
// means the same as "all". Matching is exact, so "Yes" or "ALL" returns false and leaves `state`
// unchanged.
bool readChecked(const QString &text, CheckedState &state)
{
    if (text.isEmpty() || text == QLatin1String("all"))
        state = CheckedState::All;
    else if (text == QLatin1String("yes"))
        state = CheckedState::Checked;
    else if (text == QLatin1String("no"))
        state = CheckedState::Unchecked;
    else
        return false;
    return true;
}

// Checks the arguments in this order: option syntax, two positional words, a known window name,
// the format, the dates and then --checked. Each failure returns 2 through QueryBadArguments
// before the book is opened. A StoreError from opening or running gives 1, and success gives 0.
int RunQueryCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QueryOptions o;
    QString error;
    // Any option not in this list, for example --json or --user, is refused here with the message
    // from parse.
    if (!o.parse(args,
                 {"from", "to", "date", "stock", "trader", "order", "person", "product", "article",
                  "checked", "group", "pivot", "format"},
                 error))
        return QueryBadArguments(err, error);
    // Exactly FILE and NAME: "query book qCLRK extra" fails, and so does a missing NAME.
    if (o.positional.size() != 2)
        return QueryBadArguments(err, QStringLiteral("query FILE NAME ..."));
    const QueryWindowDef *def = FindQueryWindow(o.positional.at(1));
    if (!def)
        return QueryBadArguments(err, QStringLiteral("没有名为 %1 的查询").arg(o.positional.at(1)));
    // Without --format the output is CSV.
    const QString format =
        o.has(QStringLiteral("format")) ? o.value(QStringLiteral("format")) : QStringLiteral("csv");
    if (format != QLatin1String("csv") && format != QLatin1String("json"))
        return QueryBadArguments(err, QStringLiteral("--format 只能是 csv 或 json"));

    // The windows' defaults: the last 30 days, a balance as of today.
    const QDate today = QDate::currentDate();
    QueryRequest r;
    // The three calls share `error`, and each one writes it only when its own date is bad. If both
    // --from and --to are bad, the message names --to, and a single check afterwards catches
    // either.
    r.from = o.date(QStringLiteral("from"), today.addDays(-30), error);
    r.to = o.date(QStringLiteral("to"), today, error);
    r.date = o.date(QStringLiteral("date"), today, error);
    if (!error.isEmpty())
        return QueryBadArguments(err, error);
    // An absent --checked gives an empty value, which readChecked turns into CheckedState::All.
    if (!readChecked(o.value(QStringLiteral("checked")), r.checked))
        return QueryBadArguments(err, QStringLiteral("--checked 只能是 all、yes 或 no"));
    // Options left out stay as empty strings, and --group left out becomes an empty list.
    r.stock = o.value(QStringLiteral("stock"));
    r.trader = o.value(QStringLiteral("trader"));
    r.order = o.value(QStringLiteral("order"));
    r.person = o.value(QStringLiteral("person"));
    r.product = o.value(QStringLiteral("product"));
    r.article = o.value(QStringLiteral("article"));
    r.groups = o.list(QStringLiteral("group"));
    r.pivot = o.value(QStringLiteral("pivot"));

    // Only StoreError is caught here; any other exception passes on to the caller.
    try {
        auto book = OpenQueryBook(o.positional.at(0));
        const QueryRunner runner(*book, *def);
        const QueryResult result = runner.run(r);
        // The whole result is formatted and written only after run returns, so a store error
        // leaves nothing on `out`.
        out << (format == QLatin1String("json") ? QueryOutput::Json(result)
                                                : QueryOutput::Csv(result));
        return 0;
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
        return 1;
    }
}

// A namespace-scope object, so it is constructed during static initialisation, before main runs.
const CommandRegistration reg{{"query", kUsage, &RunQueryCommand}};

} // namespace

} // namespace qelvar::cli
