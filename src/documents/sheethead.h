#pragma once

#include "store/decimal4.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace qelvar {

// The head of a document as a window shows and edits it. Cargo documents
// use `stock`; money documents use `actMoney` (empty while not typed in).
struct SheetHead {
    qint64 sheetID = 0;
    QDate dateD;
    QString stock;
    QString trader;
    QString proof;
    QString ddCode;
    QString ygCode;
    QString remark;
    std::optional<Decimal4> actMoney;
    bool checkk = false;
    QString checker;
    QString upMan;
    QDateTime upTime;

    friend bool operator==(const SheetHead &, const SheetHead &) = default;
};

} // namespace qelvar
