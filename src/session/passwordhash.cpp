/*
 * Turns a password into a stored Argon2id hash string and checks a typed password against such a
 * string, both through libsodium, which initSodium prepares before each use. make returns a NULL
 * string variant for the empty password, and verify counts a NULL or empty stored value as a match
 * only for the empty password, so the two functions agree on what the empty password looks like.
 */
#include "session/passwordhash.h"

#include "store/storeerror.h"

#include <sodium.h>

#include <array>

namespace qelvar {

namespace {

void initSodium()
{
    // sodium_init() is safe to call repeatedly and from several threads.
    if (sodium_init() < 0)
        throw StoreError(QStringLiteral("密码模块无法初始化。"));
}

} // namespace

QVariant PasswordHash::make(const QString &password, HashCost cost)
{
    if (password.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    initSodium();
    const QByteArray text = password.toUtf8();
    // Any cost other than Interactive gets libsodium's lowest operation and memory limits.
    const unsigned long long ops = cost == HashCost::Interactive
                                       ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                       : crypto_pwhash_OPSLIMIT_MIN;
    const size_t mem = cost == HashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                                     : crypto_pwhash_MEMLIMIT_MIN;
    // The buffer is zero-filled and crypto_pwhash_STRBYTES long, and libsodium writes a
    // NUL-terminated string into it, so fromLatin1 reads up to that terminator.
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str_alg(hash.data(), text.constData(),
                              static_cast<unsigned long long>(text.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw StoreError(QStringLiteral("内存不足，无法保存密码。"));
    return QString::fromLatin1(hash.data());
}

bool PasswordHash::verify(const QVariant &stored, const QString &password)
{
    const QString hash = stored.isNull() ? QString() : stored.toString();
    if (hash.isEmpty())
        return password.isEmpty();
    // Only values in Argon2 encoded form reach libsodium; any other stored text fails here without
    // a libsodium call.
    if (!hash.startsWith(QLatin1String("$argon2")))
        return false;
    initSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

} // namespace qelvar
