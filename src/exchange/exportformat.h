#pragma once

#include <QString>
#include <optional>

namespace qelvar {

// The four kinds of file a list can be exported to, in the order the save
// dialog offers them.
enum class ExportFormat { Excel, Csv, Html, Xml };

// The name a file of the format is saved under: ".xlsx", ".csv", ".html" or
// ".xml" is appended unless the name already ends with it (in any case);
// ".htm" counts for HTML. A workbook name typed with the old ".xls" becomes
// ".xlsx", since what is written is always an Office Open XML workbook.
QString ExportFileName(const QString &name, ExportFormat format);

// The format a file name asks for by its extension (".xls" counts as a
// workbook); none for other extensions.
std::optional<ExportFormat> ExportFormatOfFile(const QString &name);

} // namespace qelvar
