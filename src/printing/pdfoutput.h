#pragma once

#include <QString>
#include <memory>

class QPdfWriter;

namespace qelvar {

// An A4 portrait PDF at 300 dots per inch with `marginMm` on every side,
// for printouts made without a printer (tests, the command line, "保存为PDF").
std::unique_ptr<QPdfWriter> CreatePdfWriter(const QString &path, double marginMm);

} // namespace qelvar
