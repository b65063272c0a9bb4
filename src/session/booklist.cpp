/*
 * Keeps the known books in one INI section, one key per book, and reads them back in reverse file
 * order so the newest key comes first. Each value is the display name, a bar, and the path passed
 * through EncipherPath. parse() splits it at the first bar and rejects anything DecipherPath
 * cannot undo. LoadBookList prunes bad and surplus keys from the file as it reads. RegisterBook
 * and UnregisterBook rescan the raw keys on every call and keep no state besides the file name.
 */
#include "session/booklist.h"

#include "session/dateformat.h"
#include "store/bookfiles.h"
#include "store/inifile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <ranges>

namespace qelvar {

namespace {

const QString kSection = QStringLiteral("DB");
const QString kKeyPrefix = QStringLiteral("IX");
const QChar kSeparator = u'|';

constexpr std::array<unsigned char, 16> kCipherKey = {
    0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xF4, 0x61, 0x9D, 0x3C, 0xA7, 0x48, 0xE2, 0x05, 0xB9, 0x76, 0xD1};

// Key stream byte for position i: the table entry at i modulo 16 mixed with the low byte of
// i*29+11, for example 11 at i = 0 and 40 at i = 1, so the stream does not repeat every 16 bytes.
unsigned char keyByte(qsizetype i)
{
    return static_cast<unsigned char>(kCipherKey[std::size_t(i) % kCipherKey.size()] ^
                                      ((i * 29 + 11) & 0xFF));
}

QString absolutePath(const QString &path)
{
    // Shared-folder paths are kept as typed; local ones as full paths so
    // that one file is one entry however it was reached.
    return BookList::IsNetworkPath(path) ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

BookList::BookList(QString iniFile) : m_iniFile(std::move(iniFile)) {}

bool BookList::IsNetworkPath(const QString &path)
{
    // A doubled separator anywhere in the text counts, not only at its start.
    return path.contains(QLatin1String("\\\\")) || path.contains(QLatin1String("//"));
}

QString BookList::DisplayText(const BookEntry &entry)
{
    if (IsNetworkPath(entry.path))
        return entry.name;
    return entry.name + QStringLiteral("（") + entry.path + QStringLiteral("）");
}

QString BookList::EncipherPath(const QString &path)
{
    const QByteArray plain = path.toUtf8();
    QByteArray out(plain.size(), Qt::Uninitialized);
    // Each output byte also takes in the previous enciphered byte, starting from 0xA5, so changing
    // one byte alters every byte after it; the hex text is twice the byte length, e.g. a 5-byte
    // path gives 10 digits.
    unsigned char previous = 0xA5;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto c = static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) ^
                                                  keyByte(i) ^ previous);
        out[i] = static_cast<char>(c);
        previous = c;
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

std::optional<QString> BookList::DecipherPath(const QString &text)
{
    // Only even-length upper-case hex, the form EncipherPath writes, is accepted; lower-case
    // digits are refused.
    if (text.isEmpty() || text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    const QByteArray cipher = QByteArray::fromHex(text.toLatin1());
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    unsigned char previous = 0xA5;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const auto c = static_cast<unsigned char>(cipher[i]);
        plain[i] = static_cast<char>(c ^ keyByte(i) ^ previous);
        // The chain runs on the enciphered byte, as in EncipherPath.
        previous = c;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder.decode(plain);
    if (decoder.hasError() || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

std::vector<BookList::RawEntry> BookList::rawEntries() const
{
    std::vector<RawEntry> entries;
    for (const QString &key : IniReadSectionKeys(m_iniFile, kSection))
        entries.push_back({key, IniReadString(m_iniFile, kSection, key, QString())});
    return entries;
}

std::optional<BookEntry> BookList::parse(const RawEntry &raw)
{
    if (raw.value.size() <= 9)
        return std::nullopt;
    const qsizetype bar = raw.value.indexOf(kSeparator);
    // bar <= 0 rejects both a value with no bar (-1) and one with an empty name (bar at 0).
    if (bar <= 0)
        return std::nullopt;
    const std::optional<QString> path = DecipherPath(raw.value.mid(bar + 1));
    if (!path || path->isEmpty())
        return std::nullopt;
    return BookEntry{raw.key, raw.value.left(bar), *path};
}

std::vector<BookEntry> BookList::LoadBookList()
{
    std::vector<BookEntry> books;
    const std::vector<RawEntry> raw = rawEntries();
    // Walking backwards lists the newest key first; only valid entries count toward kMaxEntries,
    // so with eight valid keys the two oldest are deleted.
    for (const RawEntry &r : raw | std::views::reverse) {
        const std::optional<BookEntry> entry = parse(r);
        if (!entry || int(books.size()) >= kMaxEntries) {
            IniDeleteKey(m_iniFile, kSection, r.key);
            continue;
        }
        books.push_back(*entry);
    }
    return books;
}

BookList::Registered BookList::RegisterBook(const QString &path)
{
    const QString file = absolutePath(path);
    QString name = ReadBookName(file);
    // The name is stored before the first "|", so it may not hold one.
    name.replace(kSeparator, u'｜');
    // Falls back to the file name without its last suffix, e.g. shop.main for /data/shop.main.db.
    if (name.isEmpty())
        name = QFileInfo(file).completeBaseName();

    const std::vector<RawEntry> raw = rawEntries();
    for (const RawEntry &r : raw | std::views::reverse) {
        const std::optional<BookEntry> entry = parse(r);
        if (entry && entry->path == file)
            return Registered::AlreadyListed;
    }

    const QString stamp = FormatDateTime(QDateTime::currentDateTime());
    QString key = kKeyPrefix + stamp;
    // Two books registered within one second still need two keys.
    const QStringList taken = IniReadSectionKeys(m_iniFile, kSection);
    // Keys are compared ignoring case; when IX plus the stamp is taken, #2, #3 and so on are
    // appended until a free key is found.
    for (int n = 2; taken.contains(key, Qt::CaseInsensitive); ++n)
        key = kKeyPrefix + stamp + QLatin1Char('#') + QString::number(n);
    IniWriteString(m_iniFile, kSection, key, name + kSeparator + EncipherPath(file));
    return Registered::Added;
}

bool BookList::UnregisterBook(const QString &name, const QString &path)
{
    const std::vector<RawEntry> raw = rawEntries();
    for (const RawEntry &r : raw | std::views::reverse) {
        const std::optional<BookEntry> entry = parse(r);
        // Only the newest matching entry is deleted; an older duplicate stays in the file.
        if (entry && entry->name == name && entry->path == path) {
            IniDeleteKey(m_iniFile, kSection, r.key);
            return true;
        }
    }
    return false;
}

} // namespace qelvar
