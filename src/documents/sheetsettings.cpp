/*
 * Loads and saves a cargo window's body column widths and two options, in the settings file
 * section named after the kind's table.
 */
#include "documents/sheetsettings.h"

#include "documents/documentkind.h"
#include "store/inifile.h"

namespace qelvar {

namespace {

const QString kDelShowNext = QStringLiteral("OPTIONDelShowNext");
const QString kAutoShowPrice = QStringLiteral("OPTIONAutoShowPrice");

} // namespace

SheetSettings SheetSettings::load(const QString &iniFile, const DocumentKind &kind, int columnCount)
{
    SheetSettings s;
    // Exactly columnCount widths are read, from COL0 upward, and a missing key gives
    // kDefaultWidth.
    for (int i = 0; i < columnCount; ++i)
        s.columnWidths.push_back(
            IniReadInteger(iniFile, kind.table, QStringLiteral("COL%1").arg(i), kDefaultWidth));
    s.delShowNext = IniReadBool(iniFile, kind.table, kDelShowNext, false);
    // Non-material kinds never read this option and always get false; save() likewise writes it
    // only for material kinds.
    s.autoShowPrice = kind.material && IniReadBool(iniFile, kind.table, kAutoShowPrice, false);
    return s;
}

void SheetSettings::save(const QString &iniFile, const DocumentKind &kind) const
{
    for (int i = 0; i < int(columnWidths.size()); ++i)
        IniWriteInteger(iniFile, kind.table, QStringLiteral("COL%1").arg(i), columnWidths[i]);
    IniWriteBool(iniFile, kind.table, kDelShowNext, delShowNext);
    if (kind.material)
        IniWriteBool(iniFile, kind.table, kAutoShowPrice, autoShowPrice);
}

} // namespace qelvar
