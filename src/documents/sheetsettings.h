#pragma once

#include <QString>
#include <vector>

namespace qelvar {

struct DocumentKind;

// What a cargo document window keeps between runs, in the account book's
// settings file under the kind's table name: "COL" + i, the width of body
// column i (negative while the column is hidden, 75 when never stored), and
// "OPTION" + name for the options DelShowNext and AutoShowPrice.
struct SheetSettings {
    std::vector<int> columnWidths;
    bool delShowNext = false;
    bool autoShowPrice = false;

    static constexpr int kDefaultWidth = 75;

    static SheetSettings load(const QString &iniFile, const DocumentKind &kind, int columnCount);
    void save(const QString &iniFile, const DocumentKind &kind) const;

    // A stored width of 0 or less hides the column; shown again it gets the
    // width without the sign.
    static bool isHidden(int stored) { return stored <= 0; }
    static int shownWidth(int stored) { return stored < 0 ? -stored : stored; }
};

} // namespace qelvar
