#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace qelvar {
class Book;
}

namespace qelvar::cli {

// The arguments of `query` and `trace`: positional words, then options of
// the form --name value. Each option may be given once.
struct QueryOptions {
    QStringList positional;
    QHash<QString, QString> values;

    // Splits `args`; false (with `error` set) for an option without its
    // value, an unknown option or one given twice.
    bool parse(const QStringList &args, const QStringList &known, QString &error);
    QString value(const QString &name) const { return values.value(name); }
    bool has(const QString &name) const { return values.contains(name); }
    // An ISO date option; `fallback` when absent, an invalid date (with
    // `error` set) when it does not read.
    QDate date(const QString &name, const QDate &fallback, QString &error) const;
    // A comma-separated list option.
    QStringList list(const QString &name) const;
};

// Opens the book for reading queries: upgraded like the windows see it,
// without a session entry.
std::unique_ptr<Book> OpenQueryBook(const QString &file);

int QueryBadArguments(QTextStream &err, const QString &what);

} // namespace qelvar::cli
