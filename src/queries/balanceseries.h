#pragma once

#include "store/decimal4.h"

#include <QDate>
#include <utility>
#include <vector>

namespace qelvar {

struct TraceResult;

// The balance of a trace as it moved: (date, balance) pairs in date order.
using BalancePoints = std::vector<std::pair<QDate, Decimal4>>;

// The picture of a trace: the opening balance at the opening date, then the
// running balance after each day that has movements. Only the rows the
// history grid shows count (its filter applies, its sort does not matter),
// so the picture never claims more than the list beside it. The movement is
// the first summed column (the quantity of a stock trace, the amount of a
// money trace); a trace without a date column gives the opening point only.
BalancePoints BalanceSeries(const TraceResult &trace);

} // namespace qelvar
