/*
 * Splits command-line words into positional words and a name-to-value map, then reads typed values
 * back out of that map. parse has to run first, because value, has, date and list only look at
 * what it filled in. OpenQueryBook and QueryBadArguments are the shared ways to open the file and
 * to report a usage error with exit code 2.
 */
#include "cli/queryoptions.h"

#include "store/book.h"

namespace qelvar::cli {

bool QueryOptions::parse(const QStringList &args, const QStringList &known, QString &error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Every word after "--" is positional, even "--from", and the "--" itself is dropped.
        if (a == QLatin1String("--")) { // the end of the options
            positional << args.mid(i + 1);
            break;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            positional << a;
            continue;
        }
        const QString name = a.mid(2);
        if (!known.contains(name)) {
            error = QStringLiteral("未知的选项 %1").arg(a);
            return false;
        }
        // An option as the last word has no value to take.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("选项 %1 缺少取值").arg(a);
            return false;
        }
        if (values.contains(name)) {
            error = QStringLiteral("选项 %1 重复").arg(a);
            return false;
        }
        // The next word is always taken as the value, even one that begins with "--"; ++i skips
        // over it.
        values.insert(name, args.at(++i));
    }
    return true;
}

QDate QueryOptions::date(const QString &name, const QDate &fallback, QString &error) const
{
    if (!values.contains(name))
        return fallback;
    const QDate d = QDate::fromString(values.value(name), Qt::ISODate);
    // On a bad date the invalid date is returned instead of `fallback`, so the caller has to test
    // `error`.
    if (!d.isValid())
        error = QStringLiteral("--%1 的日期应写作 yyyy-MM-dd：%2").arg(name, values.value(name));
    return d;
}

QStringList QueryOptions::list(const QString &name) const
{
    QStringList out;
    // "a, ,b" gives ["a","b"]: parts are trimmed and empty ones are dropped. An absent option also
    // gives an empty list.
    for (const QString &part : values.value(name).split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

std::unique_ptr<Book> OpenQueryBook(const QString &file)
{
    BookOpenOptions options;
    options.registerSession = false;
    options.sessionUser = QStringLiteral("query");
    return Book::open(file, options);
}

int QueryBadArguments(QTextStream &err, const QString &what)
{
    err << "参数错误：" << what << "\n";
    return 2;
}

} // namespace qelvar::cli
