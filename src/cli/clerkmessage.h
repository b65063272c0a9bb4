#pragma once

#include <QString>

namespace qelvar::cli {

// One line for stderr from the message of an error of the book, in the
// program's own words. What the database engine said ("attempt to write a
// readonly database"), and the statement it refused, go to the error log
// (Errlog.txt) instead: the clerk cannot act on them, whoever mends the
// program can. Messages without the engine's text pass unchanged, on one
// line.
QString ClerkLine(const QString &message);

} // namespace qelvar::cli
