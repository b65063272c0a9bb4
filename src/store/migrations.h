#pragma once

#include <QString>

namespace qelvar {

class Book;

// Schema version recorded in the book (sysRunRecords row "schemaVersion");
// books without the row are the first layout, version 1.
int BookSchemaVersion(Book &book);

// Refuses a book written by a newer program than this one.
void CheckSchemaVersion(Book &book);

// Brings the book forward to this program's schema. Every step checks first,
// so running it on an up-to-date book writes nothing. All steps run in one
// transaction; any failure rolls back and raises "升级数据失败，请重新启动程序。".
// Returns the number of steps applied.
int UpgradeBook(Book &book);

// Text of the upgrade failure, which the login sequence shows before it stops.
QString UpgradeFailedMessage();

} // namespace qelvar
