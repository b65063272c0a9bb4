#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

class Book;

// The four pages of the rights dialog.
enum class RightsPage { Info, Sheet, Query, System };

// One user's rights rows of one page, as the rights dialog shows and edits
// them: a caption per row and its yes/no flags. A change is written to the
// book at once. Rows are never added or removed here; users get their rows
// when they are added.
class UserRightsSheet {
public:
    // Reads the rows of `user`. Only a built-in user may change them
    // (`editable`); otherwise setFlag() throws RightsError.
    UserRightsSheet(Book &book, RightsPage page, QString user, bool editable);

    // Column titles: the caption column first, then one per flag.
    static QStringList Titles(RightsPage page);

    RightsPage page() const { return m_page; }
    const QString &user() const { return m_user; }
    bool editable() const { return m_editable; }
    int rowCount() const { return int(m_rows.size()); }
    int flagCount() const;
    QString caption(int row) const { return m_rows[row].caption; }
    bool flag(int row, int column) const { return m_rows[row].flags[column]; }
    void setFlag(int row, int column, bool value);

private:
    struct Row {
        QString key;
        QString caption;
        std::vector<bool> flags;
    };
    void load();

    Book &m_book;
    RightsPage m_page;
    QString m_user;
    bool m_editable;
    std::vector<Row> m_rows;
};

} // namespace qelvar
