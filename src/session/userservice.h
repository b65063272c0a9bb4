#pragma once

#include "session/passwordhash.h"

#include <QString>
#include <QStringList>

namespace qelvar {

class Book;

// Outcome of a password change that did not fail with an error.
enum class PasswordChange { Changed, Mismatch, WrongOld };

// The users of an account book: listing, adding and deleting them with their
// rights rows, and their passwords. Adding and deleting users and setting
// another user's password belong to the built-in users only.
class UserService {
public:
    UserService(Book &book, bool superUser, HashCost cost = HashCost::Interactive);

    static const QString &Administrator(); // "管理员"
    static const QString &Manager();       // "厂长"
    static bool IsBuiltInUser(const QString &name);
    // A typed user name without the characters a name may not hold
    // (apostrophes, blanks, "%", "_", "+", "-", "^", "#" and "?").
    static QString StripUserName(const QString &typed);
    static constexpr int kMaxNameLength = 10;

    // Every user for the login list: the ordinary ones by name, then the
    // two built-in users.
    QStringList LoginUsers();
    // The ordinary users by name, as the rights dialog lists them.
    QStringList OrdinaryUsers();

    // Adds the stripped name with every right denied, in one transaction.
    // Returns the stored name, or an empty text when nothing was added: the
    // name was empty after stripping or exists already (in any letter case).
    QString AddUser(const QString &typed);
    // Deletes an ordinary user and all his rights rows.
    void DeleteUser(const QString &name);

    // Changes `user`'s own password after checking the old one.
    PasswordChange ChangePassword(const QString &user, const QString &oldPassword,
                                  const QString &newPassword, const QString &confirmation);
    // Sets a password without knowing the old one (the administrator's tool).
    void SetPassword(const QString &user, const QString &newPassword);

    // True when the book has a user of this name in any letter case;
    // `storedName` gets the name as the book spells it.
    bool userExists(const QString &name, QString *storedName = nullptr);

private:
    void requireSuperUser(const QString &what) const;

    Book &m_book;
    bool m_superUser;
    HashCost m_cost;
};

} // namespace qelvar
