#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace qelvar {

// The size of a generated benchmark book.
struct LargeBookSize {
    qint64 lines = 1000000; // cargo document lines, all seven kinds together
    int years = 5;          // documents dated over this many years up to `end`
    int materials = 1200;   // materials and products: 2,000 articles together
    int products = 800;
    int materialStores = 12; // 20 warehouses together
    int productStores = 8;
    QDate end = QDate(2024, 12, 31);
};

// Creates `path` as an account book of a factory that has worked for years:
// registers with colours and sizes, orders with goods and material lines
// (the recent ones running, most old ones stopped), the cargo documents of
// all seven kinds with about eight lines each, and the money documents that
// go with them. Everything is written with multi-row INSERTs of bound values
// in large transactions. The same size always gives the same book.
// `progress` hears of the lines written so far.
void GenerateLargeBook(const QString &path, const LargeBookSize &size,
                       const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace qelvar
