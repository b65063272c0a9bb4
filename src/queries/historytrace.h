#pragma once

#include "queries/queryrequest.h"
#include "queries/queryresult.h"
#include "store/decimal4.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace qelvar {

class Book;
struct QueryWindowDef;

// What to trace (追溯): a place and article of a stock balance, or a party of
// a receivable or payable balance, from an opening date on.
struct TraceRequest {
    QString place;   // warehouse or workshop; the party of a money balance
    QString article; // stock: required; money: narrows to one article
    // Stock: only this colour, size or model when the traced row is split
    // by it ('' is "none"); unset means every variant of the article.
    std::optional<QString> shCode;
    std::optional<QString> cmCode;
    std::optional<QString> xhCode;
    // Stock: every other grouping value of the traced row (订单, 分类, 名称,
    // ...): the trace keeps to the movements that carry them all, so that
    // the opening balance and the movements add up to the row.
    struct GroupValue {
        QString field;
        QString caption;
        QVariant value; // as the row holds it; null or '' is "none"
    };
    std::vector<GroupValue> groups;
    QDate since; // the opening date
    // The balance date: movements after it are left out, so that the
    // opening balance and the listed movements add up to the traced row.
    // Invalid: every movement since the opening date.
    QDate until;
    CheckedState checked = CheckedState::All;
    // Money: the fields of the ticked history boxes (dateD, sheetName,
    // sheetID, proof, ddCode, the article, ygCode) in box order; the list is
    // summed per their values. Empty: date, kind and number.
    QStringList fields;
};

// The trace: the object, the opening balance before the opening date and
// the movements since, signed, with the quantity or amount summed in the
// footer. The column 业务 holds the kind code (KindName gives the name shown
// for it) and 单号 the document number, which open the document.
struct TraceResult {
    QString object; // the traced place and article, or party
    QDate since;
    Decimal4 opening;      // pieces are whole numbers here
    QString openingFormat; // display pattern of the opening balance
    QueryResult rows;

    QString openingText() const { return opening.format(openingFormat); }
};

// The history trace of the stock balances and of the receivable and payable
// balances.
class HistoryTrace {
public:
    // Throws QueryError for a window without a trace.
    HistoryTrace(Book &book, const QueryWindowDef &def);

    // Throws QueryError when the place, the article (stock) or the opening
    // date is missing or a money field is not one of the history boxes.
    TraceResult run(const TraceRequest &request) const;

    // The refusal of a stock trace on a result without an article column,
    // without a place column when no place was chosen, or grouped by a
    // column the movements do not carry (so that the trace could not keep
    // to the row); empty when the trace can go ahead.
    static QString Refusal(const QueryWindowDef &def, const QueryResult &result, bool placeChosen);
    // The request for a row of a balance result: the chosen place or the
    // row's place (party), the row's article, the variants the row is split
    // by and its other grouping values. The caller adds the dates and the
    // checked state.
    static TraceRequest ForRow(const QueryWindowDef &def, const QueryResult &result, int row,
                               const QString &chosenPlace = {});
    // The name of a document kind for its code (CLRK: 材料入库); empty for
    // a code that is no kind.
    static QString KindName(const QString &code);

private:
    TraceResult stock(const TraceRequest &request) const;
    TraceResult money(const TraceRequest &request) const;

    Book &m_book;
    const QueryWindowDef &m_def;
};

} // namespace qelvar
