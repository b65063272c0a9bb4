#pragma once

#include <QString>
#include <vector>

namespace qelvar {

// One grid column as its layout is stored: by title, with its width and
// whether the user hid it.
struct ColumnLayout {
    QString title;
    int width = 0;
    bool hidden = false;
};

// The layout of a register window in the book's settings file: the column
// widths under "<caption>COLW" (negative for a hidden column) and the marks of
// the options menu under "<caption>OPBOX".
class RegisterLayout {
public:
    static QString WidthSection(const QString &caption);
    static QString OptionSection(const QString &caption);

    // A stored width above 0 sets it and shows the column, below 0 sets its
    // absolute value and hides the column; 0 or no key leaves the column as
    // declared.
    static void LoadColWidths(const QString &iniFile, const QString &caption,
                              std::vector<ColumnLayout> &columns);
    static void SaveColWidths(const QString &iniFile, const QString &caption,
                              const std::vector<ColumnLayout> &columns);

    // A missing key reads as unchecked.
    static bool LoadOption(const QString &iniFile, const QString &caption, const QString &name);
    static void SaveOption(const QString &iniFile, const QString &caption, const QString &name,
                           bool checked);
};

} // namespace qelvar
