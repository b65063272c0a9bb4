/*
 * Runs statements on the user table and the four rights tables through Book to list, add and
 * delete users and to manage their passwords. requireSuperUser() throws RightsError before any
 * statement runs for adding, deleting and setting a password. ChangePassword() has no such gate.
 * AddUser() and DeleteUser() run their statements inside a Transaction that is committed as the
 * last step. userExists() compares names regardless of letter case, while IsBuiltInUser() compares
 * them exactly.
 */
#include "session/userservice.h"

#include "session/rights.h"
#include "session/winkeys.h"
#include "store/book.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QSqlQuery>

#include <array>

namespace qelvar {

namespace {

const QString kAllUsers = QStringLiteral("SELECT useman FROM sysTovakUsers ORDER BY useman");
const QString kOrdinaryUsers = QStringLiteral(
    "SELECT useman FROM sysTovakUsers WHERE (useman<>?) AND (useman<>?) ORDER BY useman");
const QString kInsertUser =
    QStringLiteral("INSERT INTO sysTovakUsers(useman, pwd) VALUES(?, NULL)");
// Every flag starts at 0, so a new user is denied each right until it is granted on the rights
// sheets.
const QString kInsertInfo =
    QStringLiteral("INSERT INTO sysRInfor(useman, iWin, iRead, iAdd, iEdit, iDelete, iExport) "
                   "VALUES(?, ?, 0, 0, 0, 0, 0)");
const QString kInsertSheet = QStringLiteral(
    "INSERT INTO sysRSheet(useman, sWin, sRead, sAdd, sEdit, sDelete, sCheck, sPrint, sExport) "
    "VALUES(?, ?, 0, 0, 0, 0, 0, 0, 0)");
const QString kInsertQuery = QStringLiteral(
    "INSERT INTO sysRQuery(useman, qWin, qExe, qPrint, qExport) VALUES(?, ?, 0, 0, 0)");
const QString kInsertSystem =
    QStringLiteral("INSERT INTO sysRSystem(useman, rName, grantt) VALUES(?, ?, 0)");
const QString kSelectPassword = QStringLiteral("SELECT pwd FROM sysTovakUsers WHERE useman=?");
const QString kUpdatePassword = QStringLiteral("UPDATE sysTovakUsers SET pwd=? WHERE useman=?");
// One transaction for all five, so that rights never outlive their user and
// turn up again for a later user of the same name.
const std::array<QString, 5> kDeleteStatements = {
    QStringLiteral("DELETE FROM sysTovakUsers WHERE useman=?"),
    QStringLiteral("DELETE FROM sysRInfor WHERE useman=?"),
    QStringLiteral("DELETE FROM sysRSheet WHERE useman=?"),
    QStringLiteral("DELETE FROM sysRQuery WHERE useman=?"),
    QStringLiteral("DELETE FROM sysRSystem WHERE useman=?"),
};

} // namespace

UserService::UserService(Book &book, bool superUser, HashCost cost)
    : m_book(book), m_superUser(superUser), m_cost(cost)
{
}

const QString &UserService::Administrator()
{
    static const QString name = QStringLiteral("管理员");
    return name;
}

const QString &UserService::Manager()
{
    static const QString name = QStringLiteral("厂长");
    return name;
}

bool UserService::IsBuiltInUser(const QString &name)
{
    // Exact comparison: only these two spellings carry every right.
    return name == Administrator() || name == Manager();
}

QString UserService::StripUserName(const QString &typed)
{
    // Blanks and these characters are dropped wherever they occur: " Li_Ming-2 " becomes
    // "LiMing2".
    static const QString removed = QStringLiteral("'%_+-^#?");
    QString name;
    for (const QChar c : typed)
        if (!c.isSpace() && !removed.contains(c))
            name += c;
    return name;
}

QStringList UserService::LoginUsers()
{
    QStringList users;
    QSqlQuery q = m_book.exec(kAllUsers);
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Built-in names found in the table are skipped, so each appears once, at the end, in a
        // fixed order, whether or not the table holds them.
        if (!IsBuiltInUser(name))
            users << name;
    }
    users << Administrator() << Manager();
    return users;
}

QStringList UserService::OrdinaryUsers()
{
    QStringList users;
    QSqlQuery q = m_book.exec(kOrdinaryUsers, {Administrator(), Manager()});
    while (q.next())
        users << q.value(0).toString();
    return users;
}

bool UserService::userExists(const QString &name, QString *storedName)
{
    QSqlQuery q = m_book.exec(kAllUsers);
    while (q.next()) {
        const QString stored = q.value(0).toString();
        // Every user is scanned in code so that the comparison ignores letter case.
        if (stored.compare(name, Qt::CaseInsensitive) == 0) {
            if (storedName)
                *storedName = stored;
            return true;
        }
    }
    return false;
}

void UserService::requireSuperUser(const QString &what) const
{
    if (!m_superUser)
        throw RightsError(QStringLiteral("只有管理员和厂长可以%1。").arg(what));
}

QString UserService::AddUser(const QString &typed)
{
    requireSuperUser(QStringLiteral("增加用户"));
    const QString name = StripUserName(typed);
    if (name.isEmpty())
        return {};
    // Counted after stripping, in UTF-16 units: a typed name of 12 characters holding 3 blanks
    // passes as 9.
    if (name.size() > kMaxNameLength)
        throw StoreError(QStringLiteral("用户名最多%1个字：%2").arg(kMaxNameLength).arg(name));
    // Names differing only in letter case would be one user at login.
    if (userExists(name))
        return {};

    Transaction tx(m_book);
    try {
        m_book.exec(kInsertUser, {name});
    } catch (const DuplicateKeyError &) {
        return {};
    }
    // One row per window key, in list order: the same lists UserRightsSheet reads and orders its
    // rows by.
    for (const WinKey &k : InfoWinKeys())
        m_book.exec(kInsertInfo, {name, k.key});
    for (const WinKey &k : SheetWinKeys())
        m_book.exec(kInsertSheet, {name, k.key});
    for (const WinKey &k : QueryWinKeys())
        m_book.exec(kInsertQuery, {name, k.key});
    // The system rights come from two name lists, concatenated.
    for (const QString &right : schema::pieceWorkRightNames() + schema::wageRightNames())
        m_book.exec(kInsertSystem, {name, right});
    tx.commit();
    return name;
}

void UserService::DeleteUser(const QString &name)
{
    requireSuperUser(QStringLiteral("删除用户"));
    // Refused before the transaction opens, so nothing is deleted.
    if (IsBuiltInUser(name))
        throw StoreError(QStringLiteral("“%1”是内置用户，不能删除。").arg(name));
    Transaction tx(m_book);
    // Each statement binds the same name. A table without rows for it deletes nothing and raises
    // no error.
    for (const QString &sql : kDeleteStatements)
        m_book.exec(sql, {name});
    tx.commit();
}

PasswordChange UserService::ChangePassword(const QString &user, const QString &oldPassword,
                                           const QString &newPassword, const QString &confirmation)
{
    // Checked first, before anything is read. The old password is not consulted.
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    QSqlQuery q = m_book.exec(kSelectPassword, {user});
    // An unknown user and a wrong old password both give WrongOld.
    if (!q.next() || !PasswordHash::verify(q.value(0), oldPassword))
        return PasswordChange::WrongOld;
    // Releases the SELECT before the UPDATE on the same table.
    q.finish();
    // Any other count means the row vanished after it was read.
    if (m_book.exec(kUpdatePassword, {PasswordHash::make(newPassword, m_cost), user})
            .numRowsAffected() != 1)
        throw StoreError(QStringLiteral("密码没有保存：找不到用户“%1”。").arg(user));
    return PasswordChange::Changed;
}

void UserService::SetPassword(const QString &user, const QString &newPassword)
{
    requireSuperUser(QStringLiteral("设置其他用户的密码"));
    QString stored;
    // The stored spelling is used below, so that the exact WHERE matches the row: typing "li"
    // updates a user stored as "Li".
    if (!userExists(user, &stored))
        throw StoreError(QStringLiteral("账册中没有用户“%1”。").arg(user));
    m_book.exec(kUpdatePassword, {PasswordHash::make(newPassword, m_cost), stored});
}

} // namespace qelvar
