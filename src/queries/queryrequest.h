#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qelvar {

// The checked-state radio group: every document, checked ones only, or
// unchecked ones only (summaries).
enum class CheckedState { All, Checked, Unchecked };

// What the clerk chose in a query window's condition and grouping panels.
// Codes are the selected list items; an empty code is "----全部----".
struct QueryRequest {
    QDate from; // summaries: begin and end of the date range
    QDate to;
    QDate date; // balances: the balance date
    CheckedState checked = CheckedState::All;
    QString stock;   // first counterpart, or the place of a stock balance
    QString trader;  // second counterpart, or the party of a money window
    QString order;   // ddCode
    QString person;  // ygCode
    QString product; // product progress: narrows to one product of the order
    QString article; // the article box as typed
    // Fields of the ticked grouping boxes; the statement takes them in the
    // order of the panel, whatever order they come in here.
    QStringList groups;
    // shCode, cmCode or xhCode for a cross-tab; empty for a plain query.
    QString pivot;
};

} // namespace qelvar
