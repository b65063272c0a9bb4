#pragma once

#include <QString>

namespace qelvar::cli {

// What the demonstration book holds, for the summary line.
struct DemoSummary {
    int warehouses = 0;
    int staff = 0;
    int suppliers = 0;
    int customers = 0;
    int materials = 0;
    int products = 0;
    int orders = 0;
    int cargoDocuments = 0;
    int moneyDocuments = 0;
};

// Creates `path` as the account book of a small garment factory: warehouses,
// workshops and 30 staff, suppliers and customers, 20 materials and 8
// products with colours, sizes, bills and pairings, 5 orders with their
// material requirement, and the documents and money of the last four months
// up to today -- entered through the same services as the windows, so
// every rule of the registers and documents holds. The same day always gives
// the same book. Throws StoreError (the file is removed again).
DemoSummary CreateDemoBook(const QString &path);

} // namespace qelvar::cli
