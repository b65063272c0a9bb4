#pragma once

class QVariant;
struct sqlite3_stmt;

namespace qelvar {

// Binds one value to a raw SQLite statement the way the book stores it:
// booleans 0/1, dates 'yyyy-MM-dd', date-times 'yyyy-MM-dd HH:mm:ss',
// byte arrays as blobs, everything else as numbers or UTF-8 text.
void BindSqliteValue(sqlite3_stmt *stmt, int index, const QVariant &v);

} // namespace qelvar
