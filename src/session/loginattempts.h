#pragma once

#include <QString>

namespace qelvar {

class Book;

enum class LoginResult {
    Accepted,
    UnknownUser,
    WrongPassword,
    // The fourth wrong password in one showing of the login wizard: the
    // program ends rather than let anyone go on guessing.
    TooManyAttempts
};

// The password check of the login wizard, counting the attempts since the
// wizard was last shown.
class LoginAttempts {
public:
    static constexpr int kAllowedWrong = 3;

    void reset() { m_tries = 0; }
    int tries() const { return m_tries; }

    // Finds `user` among the book's users ignoring letter case and checks the
    // password exactly. `storedName` receives the name as the book spells it.
    LoginResult TryLogin(Book &book, const QString &user, const QString &password,
                         QString *storedName = nullptr);

private:
    int m_tries = 0;
};

} // namespace qelvar
