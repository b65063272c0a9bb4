#pragma once

#include "queries/queryfields.h"
#include "queries/queryresult.h"

#include <QStringList>
#include <QVariantList>

namespace qelvar {

class Book;
struct QueryList;
struct QueryRequest;
struct QueryWindowDef;

// Runs the query of one window: what a query window's "查询" and cross-tab
// items do and what `qelvar-cli query` prints. Holds the window's grouping
// boxes, read once from the book.
class QueryRunner {
public:
    QueryRunner(Book &book, const QueryWindowDef &def);

    const QueryWindowDef &def() const { return m_def; }
    // The grouping boxes and column widths of the window.
    const QueryFields &fields() const { return m_fields; }

    // The codes of a condition list without its "----全部----" item, blank
    // ones left out; `binds` fill the list statement's '?' (the order of the
    // product progress's product list).
    QStringList listItems(const QueryList &list, const QVariantList &binds = {}) const;

    // The result for the clerk's choices, a cross-tab when the request names
    // a pivot. Throws
    // QueryError for choices the window cannot take, StoreError when the
    // book fails.
    QueryResult run(const QueryRequest &request) const;

private:
    Book &m_book;
    const QueryWindowDef &m_def;
    QueryFields m_fields;
};

} // namespace qelvar
