#pragma once

#include <QString>
#include <QVariant>

namespace qelvar {

// How much work a new password hash costs. Interactive is what the program
// stores; Minimum exists so that test suites can make many users quickly.
enum class HashCost { Interactive, Minimum };

// Passwords are kept as Argon2id hashes (libsodium's crypto_pwhash_str), never
// as the text itself. A user without a stored hash (NULL or empty, as every
// new user starts) has the empty password.
class PasswordHash {
public:
    // The hash to store for `password`; NULL for the empty password, so that
    // a cleared password looks exactly like a new user's.
    static QVariant make(const QString &password, HashCost cost = HashCost::Interactive);
    // True when `password` is the one `stored` was made from. A stored value
    // that is not a hash of this program matches nothing.
    static bool verify(const QVariant &stored, const QString &password);
};

} // namespace qelvar
