/*
 * Loads one user's rights rows for one page, sorts them in window-list order and writes single
 * flag changes back to the book. pageDef() supplies each page's table, key column, flag columns
 * and titles, while pageKeys() and captionSuffix() supply the window list and the caption ending.
 * The System page takes its own path: a fixed query that joins the descriptions, one flag per row
 * and no window list. Rows are read once, in the constructor. setFlag() updates both the book and
 * the cached row, so the cache stays in step without a reload.
 */
#include "session/userrightssheet.h"

#include "session/rights.h"
#include "session/winkeys.h"
#include "store/book.h"

#include <QSqlQuery>
#include <algorithm>

namespace qelvar {

namespace {

// Table, key column and flag columns of each page: fixed identifiers, the
// only names that go into statement text.
struct PageDef {
    const char *table;
    const char *keyColumn;
    std::vector<const char *> flags;
    std::vector<const char *> titles;
};

// titles has one more entry than flags because the caption column comes first: Sheet has 7 flags
// and 8 titles. System is reached after the switch.
const PageDef &pageDef(RightsPage page)
{
    static const PageDef info{"sysRInfor",
                              "iWin",
                              {"iRead", "iAdd", "iEdit", "iDelete", "iExport"},
                              {"窗口", "查看", "新增", "更改", "删除", "导出"}};
    static const PageDef sheet{"sysRSheet",
                               "sWin",
                               {"sRead", "sAdd", "sEdit", "sDelete", "sCheck", "sPrint", "sExport"},
                               {"窗口", "查看", "新增", "修改", "删除", "审核", "打印", "导出"}};
    static const PageDef query{
        "sysRQuery", "qWin", {"qExe", "qPrint", "qExport"}, {"窗口", "查询", "打印", "导出"}};
    static const PageDef system{"sysRSystem", "rName", {"grantt"}, {"权限项", "是否授予"}};
    switch (page) {
    case RightsPage::Info:
        return info;
    case RightsPage::Sheet:
        return sheet;
    case RightsPage::Query:
        return query;
    case RightsPage::System:
        break;
    }
    return system;
}

// nullptr for System; load() dereferences the result only after the System branch has returned.
const std::vector<WinKey> *pageKeys(RightsPage page)
{
    switch (page) {
    case RightsPage::Info:
        return &InfoWinKeys();
    case RightsPage::Sheet:
        return &SheetWinKeys();
    case RightsPage::Query:
        return &QueryWinKeys();
    case RightsPage::System:
        break;
    }
    return nullptr;
}

// A sheet row keyed "dCLRK" with the stem "材料入库" is captioned "材料入库单"; Info rows get no suffix.
QString captionSuffix(RightsPage page)
{
    switch (page) {
    case RightsPage::Sheet:
        return QStringLiteral("单");
    case RightsPage::Query:
        return QStringLiteral("统计");
    default:
        return {};
    }
}

// The LEFT JOIN keeps rights that have no description; load() then shows the key itself as the
// caption.
const QString kSystemRows = QStringLiteral(
    "SELECT s.rName, v.setValue, s.grantt FROM sysRSystem s "
    "LEFT JOIN sysValueList v ON v.vlName = s.rName WHERE s.useman=? ORDER BY s.rName");

} // namespace

UserRightsSheet::UserRightsSheet(Book &book, RightsPage page, QString user, bool editable)
    : m_book(book), m_page(page), m_user(std::move(user)), m_editable(editable)
{
    load();
}

QStringList UserRightsSheet::Titles(RightsPage page)
{
    QStringList titles;
    for (const char *t : pageDef(page).titles)
        titles << QString::fromUtf8(t);
    return titles;
}

int UserRightsSheet::flagCount() const
{
    return int(pageDef(m_page).flags.size());
}

void UserRightsSheet::load()
{
    m_rows.clear();
    const PageDef &def = pageDef(m_page);
    if (m_page == RightsPage::System) {
        QSqlQuery q = m_book.exec(kSystemRows, {m_user});
        while (q.next()) {
            const QString key = q.value(0).toString();
            const QString description = q.value(1).toString();
            m_rows.push_back(
                {key, description.isEmpty() ? key : description, {q.value(2).toInt() != 0}});
        }
        return;
    }

    // Only fixed identifiers from pageDef are spliced in, and the user is bound. For Query this
    // gives "SELECT qWin, qExe, qPrint, qExport FROM sysRQuery WHERE useman=?".
    QString sql = QStringLiteral("SELECT %1").arg(QLatin1String(def.keyColumn));
    for (const char *f : def.flags)
        sql += QStringLiteral(", ") + QLatin1String(f);
    sql += QStringLiteral(" FROM %1 WHERE useman=?").arg(QLatin1String(def.table));
    QSqlQuery q = m_book.exec(sql, {m_user});
    const std::vector<WinKey> &keys = *pageKeys(m_page);
    std::vector<std::pair<std::size_t, Row>> ordered;
    while (q.next()) {
        Row row;
        row.key = q.value(0).toString();
        row.caption = row.key;
        // A key missing from the window list keeps its raw key as the caption and the position
        // keys.size(), so it sorts after every known window.
        std::size_t position = keys.size();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Keys match regardless of letter case.
            if (keys[i].key.compare(row.key, Qt::CaseInsensitive) == 0) {
                row.caption = keys[i].stem + captionSuffix(m_page);
                position = i;
                break;
            }
        }
        for (std::size_t i = 0; i < def.flags.size(); ++i)
            row.flags.push_back(q.value(int(i) + 1).toInt() != 0);
        ordered.emplace_back(position, row);
    }
    // Rows in the order of the window lists, as the menus show the windows.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &entry : ordered)
        m_rows.push_back(std::move(entry.second));
}

void UserRightsSheet::setFlag(int row, int column, bool value)
{
    // Checked before the range test, so a read-only sheet throws even for an index out of range.
    if (!m_editable)
        throw RightsError(QStringLiteral("只有管理员和厂长可以更改用户权限。"));
    // Indices out of range are ignored without an error.
    if (row < 0 || row >= rowCount() || column < 0 || column >= flagCount())
        return;
    const PageDef &def = pageDef(m_page);
    const QString sql = QStringLiteral("UPDATE %1 SET %2=? WHERE useman=? AND %3=?")
                            .arg(QLatin1String(def.table), QLatin1String(def.flags[column]),
                                 QLatin1String(def.keyColumn));
    // Bound to the key as stored in the row. The cached flag is set only after the statement has
    // run.
    m_book.exec(sql, {value ? 1 : 0, m_user, m_rows[row].key});
    m_rows[row].flags[column] = value;
}

} // namespace qelvar
