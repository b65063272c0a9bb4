#pragma once

#include <QStringList>
#include <QTextStream>

namespace qelvar::cli {

// Each command gets its arguments after the command word(s), writes its
// result to `out` and one clear line per error to `err`, and returns the
// process exit code (0 success, 1 failure, 2 bad arguments).
int RunBookCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunSqlCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunBarcodeCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace qelvar::cli
