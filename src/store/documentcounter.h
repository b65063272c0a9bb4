#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

class Book;

// The nine document kinds as counted in sysMaxID (the head table is "d" + kind).
const QStringList &DocumentCounterKinds();

struct CounterState {
    QString kind;
    qint64 counter = 0;     // sysMaxID.maxID
    qint64 highestUsed = 0; // largest sheetID stored in the kind's head table
};

// Document numbers. Drawing raises the counter and reads it back in one
// statement, so two processes never get the same number; giving a number
// back lowers the counter only while it still equals that number.
class DocumentCounter {
public:
    static qint64 draw(Book &book, const QString &kind);
    static bool giveBack(Book &book, const QString &kind, qint64 number);
    static std::vector<CounterState> states(Book &book);
};

// Raises every counter that lags behind the documents already stored; never
// lowers one. Returns the kinds that were raised.
QStringList DoCheckRepairMaxID(Book &book);

} // namespace qelvar
