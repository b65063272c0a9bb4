#pragma once

#include "queries/queryrequest.h"
#include "queries/sqlpart.h"

#include <QDate>
#include <QString>

namespace qelvar {

struct QueryWindowDef;

// The condition of a query (the text after WHERE) built step by step:
// dates, checked state, code filters, article filter. Every value is bound;
// the field names come from the window definitions. Steps that choose
// nothing add nothing.
class QueryCondition {
public:
    // The condition of a window for the clerk's choices, in the order
    // date, checked state, stock, trader, order, person, article (progress:
    // order or running orders, then product). Throws QueryError for a
    // missing date, a choice the window has no field for, or an unchecked
    // choice in a balance window.
    static QueryCondition ForRequest(const QueryWindowDef &def, const QueryRequest &request);

    // (dateD BETWEEN from AND to)
    void addDateRange(const QDate &from, const QDate &to);
    // (dateD <= date)
    void addUntil(const QDate &date);
    // (dateD < date): everything before an opening date
    void addBefore(const QDate &date);
    // (dateD >= date)
    void addSince(const QDate &date);
    void addChecked(CheckedState state);
    // (field = value); an empty value adds nothing.
    void addCode(const QString &field, const QString &value);
    // The article filter on `articleField`, name search on `nameField`.
    void addArticle(const QString &typed, const QString &articleField, const QString &nameField);
    // Any other condition of the program's own.
    void add(const SqlPart &part) { m_part.andWith(part); }

    // The condition without WHERE; empty when nothing narrows the rows.
    const SqlPart &part() const { return m_part; }
    // " WHERE ..." or the empty text.
    QString whereText() const;

private:
    SqlPart m_part;
};

// Dates are kept as ISO text in the book and bound that way.
QString DateBind(const QDate &date);

} // namespace qelvar
