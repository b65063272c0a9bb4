/*
 * Runs one window's query. It builds the statement from the request and first lets QueryFold group
 * the rows in the program. When the fold declines, the engine groups them through the plain
 * statement. Either way the rows become a plain result or a cross-tab, depending on whether the
 * request names a pivot.
 */
#include "queries/queryrunner.h"

#include "exchange/dataset.h"
#include "queries/crosstab.h"
#include "queries/queryloader.h"
#include "queries/querystatement.h"
#include "queries/querywindowdef.h"
#include "store/book.h"

#include <QSqlQuery>

namespace qelvar {

QueryRunner::QueryRunner(Book &book, const QueryWindowDef &def)
    : m_book(book), m_def(def), m_fields(QueryFields::Load(book, def))
{
}

QStringList QueryRunner::listItems(const QueryList &list, const QVariantList &binds) const
{
    QStringList items;
    if (list.sql.isEmpty())
        return items;
    // Only the first column of the list statement is read. Codes that are blank after trimming are
    // dropped, and the others are kept untrimmed.
    QSqlQuery q = m_book.exec(list.sql, binds);
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (!code.trimmed().isEmpty())
            items << code;
    }
    return items;
}

QueryResult QueryRunner::run(const QueryRequest &request) const
{
    const QueryStatement statement(m_def, m_fields, request);
    // A null fold means the engine must group. Both paths use the same statement columns and group
    // count, so the result's layout does not depend on which one ran.
    if (const std::unique_ptr<QueryFold> fold = QueryFold::Run(m_book, statement)) {
        if (statement.pivot().isEmpty())
            return QueryResult(fold->dataSet(), statement.columns(), statement.groupCount());
        return CrossTab::Fold(*fold, statement);
    }
    if (statement.pivot().isEmpty())
        return QueryResult(LoadQueryRows(m_book, statement.sql(), statement.hints()),
                           statement.columns(), statement.groupCount());
    // The reader hands the rows to the cross-tab one at a time instead of loading the whole set
    // first.
    QueryRowReader rows(m_book, statement.sql(), statement.hints());
    return CrossTab::Fold(rows, statement);
}

} // namespace qelvar
