/*
 * Loads a user's rights from sysRInfor, sysRSheet, sysRQuery and sysRSystem into the fixed arrays
 * of Rights, and throws RightsError when a required flag is unset. load runs one query per table.
 * fillTable matches rows to windows by key, ignoring case, while fillFamily takes the piece-work
 * and wage rows by their position in name order, as one block. Each refusal message joins a window
 * stem with a caption from arrays parallel to the flag enums, so those arrays must keep the enums'
 * order and counts.
 */
#include "session/rights.h"

#include "store/book.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace qelvar {

namespace {

const QString kInfoRows = QStringLiteral(
    "SELECT iWin,iRead,iAdd,iEdit,iDelete,iExport,useman FROM sysRInfor WHERE useman=?");
const QString kSheetRows = QStringLiteral(
    "SELECT sWin,sRead,sAdd,sEdit,sDelete,sCheck,sPrint,sExport,useman FROM sysRSheet "
    "WHERE useman=?");
const QString kQueryRows =
    QStringLiteral("SELECT qWin,qExe,qPrint,qExport,useman FROM sysRQuery WHERE useman=?");
const QString kPieceWorkRows = QStringLiteral(
    "SELECT rName, grantt FROM sysRSystem WHERE (useman=?) AND (rName LIKE 'RIGHTjjb%') "
    "ORDER BY rName");
const QString kWageRows = QStringLiteral(
    "SELECT rName, grantt FROM sysRSystem WHERE (useman=?) AND (rName LIKE 'RIGHTgzb%') "
    "ORDER BY rName");

// Fills one table from rows whose first column is the window key and whose
// next N columns are the flags; a NULL flag reads as false.
template <std::size_t Rows, std::size_t N>
void fillTable(Book &book, const QString &sql, const QString &user, bool superUser,
               const std::vector<WinKey> &keys, std::array<std::array<bool, N>, Rows> &table)
{
    // The whole result is read first, because each window then searches all rows for its key.
    struct Row {
        QString key;
        std::array<bool, N> flags;
    };
    std::vector<Row> rows;
    QSqlQuery q = book.exec(sql, {user});
    while (q.next()) {
        Row row{q.value(0).toString(), {}};
        for (std::size_t i = 0; i < N; ++i)
            row.flags[i] = q.value(int(i) + 1).toInt() != 0;
        rows.push_back(row);
    }
    // Windows past keys.size() keep whatever they held. Each covered window first takes superUser
    // as its default. For example, a built-in user with no row for window 3 gets every flag there.
    for (std::size_t r = 0; r < Rows && r < keys.size(); ++r) {
        table[r].fill(superUser);
        for (const Row &row : rows) {
            if (row.key.compare(keys[r].key, Qt::CaseInsensitive) == 0) {
                // The first row whose key matches wins, and any later duplicate of that key is
                // ignored.
                table[r] = row.flags;
                break;
            }
        }
    }
}

template <std::size_t N>
void fillFamily(Book &book, const QString &sql, const QString &user, bool superUser,
                std::array<bool, N> &flags)
{
    std::vector<bool> granted;
    QSqlQuery q = book.exec(sql, {user});
    while (q.next())
        granted.push_back(q.value(1).toInt() != 0);
    // Rows are mapped by position in rName order, not by name. Exactly six RIGHTjjb rows map onto
    // JJBOpen to JJBTicket; with five or seven rows, all of them are discarded and the superUser
    // default is used.
    if (granted.size() == N) {
        for (std::size_t i = 0; i < N; ++i)
            flags[i] = granted[i];
    } else {
        flags.fill(superUser);
    }
}

// It never returns, so each require method can end with this call.
[[noreturn]] void refuse(const QString &what)
{
    throw RightsError(QStringLiteral("您没有%1的权限。").arg(what));
}

// Each of these caption arrays needs one entry per enumerator, in the enum's order, because the
// flag or right value indexes it directly.
constexpr std::array<const char *, Rights::InfoFlagCount> kInfoFlagNames = {"查看", "新增", "更改",
                                                                            "删除", "导出"};
constexpr std::array<const char *, Rights::SheetFlagCount> kSheetFlagNames = {
    "查看", "新增", "修改", "删除", "审核", "打印", "导出"};
constexpr std::array<const char *, Rights::QueryFlagCount> kQueryFlagNames = {"查询", "打印",
                                                                              "导出"};
constexpr std::array<const char *, Rights::JJBCount> kJJBNames = {
    "打开计件表", "录入计件记录", "工序分解", "删除计件记录", "更改历史计件工价", "打印条码工票"};
constexpr std::array<const char *, Rights::GZBCount> kGZBNames = {
    "打开工资表", "录入工资表数值", "定义工资算法", "打印工资条", "导出工资表"};

} // namespace

void Rights::clear()
{
    for (auto &row : RightsInfo)
        row.fill(false);
    for (auto &row : RightsSheet)
        row.fill(false);
    for (auto &row : RightsQuery)
        row.fill(false);
    RightsJJB.fill(false);
    RightsGZB.fill(false);
}

// Each of the five reads writes only its own array, so a query that throws leaves the earlier
// arrays loaded.
void Rights::load(Book &book, const QString &user, bool superUser)
{
    fillTable(book, kInfoRows, user, superUser, InfoWinKeys(), RightsInfo);
    fillTable(book, kSheetRows, user, superUser, SheetWinKeys(), RightsSheet);
    fillTable(book, kQueryRows, user, superUser, QueryWinKeys(), RightsQuery);
    fillFamily(book, kPieceWorkRows, user, superUser, RightsJJB);
    fillFamily(book, kWageRows, user, superUser, RightsGZB);
}

void Rights::requireInfo(int win, InfoFlag flag) const
{
    // An out-of-range window is refused like a missing flag, with an empty stem in the message.
    // The range test comes first, so the array is not indexed with that window.
    if (win < 0 || win >= InfoWinCount || !RightsInfo[win][flag])
        refuse(QStringLiteral("%1%2").arg(win >= 0 && win < InfoWinCount ? InfoWinKeys()[win].stem
                                                                         : QString(),
                                          QString::fromUtf8(kInfoFlagNames[flag])));
}

void Rights::requireSheet(int win, SheetFlag flag) const
{
    if (win < 0 || win >= SheetWinCount || !RightsSheet[win][flag])
        refuse(QStringLiteral("%1单%2").arg(
            win >= 0 && win < SheetWinCount ? SheetWinKeys()[win].stem : QString(),
            QString::fromUtf8(kSheetFlagNames[flag])));
}

void Rights::requireQuery(int win, QueryFlag flag) const
{
    if (win < 0 || win >= QueryWinCount || !RightsQuery[win][flag])
        refuse(QStringLiteral("%1统计%2")
                   .arg(win >= 0 && win < QueryWinCount ? QueryWinKeys()[win].stem : QString(),
                        QString::fromUtf8(kQueryFlagNames[flag])));
}

void Rights::requireJJB(JJBRight right) const
{
    // These rights have no window index; each is a single flag for the user.
    if (!RightsJJB[right])
        refuse(QString::fromUtf8(kJJBNames[right]));
}

void Rights::requireGZB(GZBRight right) const
{
    if (!RightsGZB[right])
        refuse(QString::fromUtf8(kGZBNames[right]));
}

} // namespace qelvar
