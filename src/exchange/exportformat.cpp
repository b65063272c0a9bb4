/*
 * Maps between export formats and file names. One function appends a format's extension when a
 * name lacks it, and the other reads the format back from a name's extension. Both compare
 * extensions without regard to case.
 */
#include "exchange/exportformat.h"

#include <QFileInfo>

namespace qelvar {

QString ExportFileName(const QString &name, ExportFormat format)
{
    const auto endsWith = [&](const char *suffix) {
        return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    switch (format) {
    case ExportFormat::Excel:
        if (endsWith(".xlsx"))
            return name;
        // Checked after ".xlsx", because a name ending in ".xlsx" does not end in ".xls".
        // chopped(4) drops the four characters of ".xls", so "Stock.XLS" becomes "Stock.xlsx".
        if (endsWith(".xls"))
            return name.chopped(4) + QStringLiteral(".xlsx");
        return name + QStringLiteral(".xlsx");
    case ExportFormat::Csv:
        return endsWith(".csv") ? name : name + QStringLiteral(".csv");
    case ExportFormat::Html:
        return endsWith(".htm") || endsWith(".html") ? name : name + QStringLiteral(".html");
    case ExportFormat::Xml:
        return endsWith(".xml") ? name : name + QStringLiteral(".xml");
    }
    // Reached only for a value outside the enumeration; the name is returned as typed.
    return name;
}

std::optional<ExportFormat> ExportFormatOfFile(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"xls")
        return ExportFormat::Excel;
    if (suffix == u"csv")
        return ExportFormat::Csv;
    if (suffix == u"html" || suffix == u"htm")
        return ExportFormat::Html;
    if (suffix == u"xml")
        return ExportFormat::Xml;
    return std::nullopt;
}

} // namespace qelvar
