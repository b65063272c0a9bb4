/*
 * Matches a user name against the book's user table and checks the password, counting each call
 * toward the limit.
 */
#include "session/loginattempts.h"

#include "session/passwordhash.h"
#include "store/book.h"

#include <QSqlQuery>

namespace qelvar {

namespace {

const QString kUsers = QStringLiteral("SELECT useman, pwd FROM sysTovakUsers");

} // namespace

LoginResult LoginAttempts::TryLogin(Book &book, const QString &user, const QString &password,
                                    QString *storedName)
{
    // Every call counts, even for an unknown user; a wrong password on the fourth or later call
    // since reset() gives TooManyAttempts.
    ++m_tries;
    QSqlQuery q = book.exec(kUsers);
    while (q.next()) {
        // The first row whose name matches decides; later rows are not checked.
        if (q.value(0).toString().compare(user, Qt::CaseInsensitive) != 0)
            continue;
        if (PasswordHash::verify(q.value(1), password)) {
            if (storedName)
                *storedName = q.value(0).toString();
            return LoginResult::Accepted;
        }
        return m_tries > kAllowedWrong ? LoginResult::TooManyAttempts : LoginResult::WrongPassword;
    }
    return LoginResult::UnknownUser;
}

} // namespace qelvar
