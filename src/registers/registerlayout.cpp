/*
 * Keeps a register window's grid layout and option marks in an ini file through the Ini read and
 * write helpers, each under a section named from the window caption. A width is stored as a signed
 * integer so one key holds both width and visibility, and LoadColWidths reads back exactly what
 * SaveColWidths writes.
 */
#include "registers/registerlayout.h"

#include "store/inifile.h"

#include <cstdlib>

namespace qelvar {

QString RegisterLayout::WidthSection(const QString &caption)
{
    return caption + QStringLiteral("COLW");
}

QString RegisterLayout::OptionSection(const QString &caption)
{
    return caption + QStringLiteral("OPBOX");
}

void RegisterLayout::LoadColWidths(const QString &iniFile, const QString &caption,
                                   std::vector<ColumnLayout> &columns)
{
    const QString section = WidthSection(caption);
    for (ColumnLayout &c : columns) {
        if (c.title.trimmed().isEmpty())
            continue;
        // The default 0 means a missing key leaves the column's declared width and visibility
        // alone.
        const int stored = IniReadInteger(iniFile, section, c.title, 0);
        if (stored > 0) {
            c.width = stored;
            c.hidden = false;
        } else if (stored < 0) {
            c.width = std::abs(stored);
            c.hidden = true;
        }
    }
}

void RegisterLayout::SaveColWidths(const QString &iniFile, const QString &caption,
                                   const std::vector<ColumnLayout> &columns)
{
    const QString section = WidthSection(caption);
    for (const ColumnLayout &c : columns) {
        // A title that is no valid key (an empty class caption) keeps nothing.
        if (c.title.trimmed().isEmpty() || c.title.contains(QLatin1Char('=')))
            continue;
        // Example: a hidden column 80 wide is written as -80, and LoadColWidths turns it back into
        // width 80, hidden.
        IniWriteInteger(iniFile, section, c.title, c.hidden ? -c.width : c.width);
    }
}

bool RegisterLayout::LoadOption(const QString &iniFile, const QString &caption, const QString &name)
{
    return IniReadBool(iniFile, OptionSection(caption), name, false);
}

void RegisterLayout::SaveOption(const QString &iniFile, const QString &caption, const QString &name,
                                bool checked)
{
    IniWriteBool(iniFile, OptionSection(caption), name, checked);
}

} // namespace qelvar
