/*
 * Turns a text into pinyin letters by encoding it to GBK and walking the bytes. A byte at or above
 * 0x81 followed by one at or above 0x40 is read as a pair; anything else is read as a single byte.
 * Pairs in rows 0xA2, 0xA3 and 0xA6 are decoded here by rule, and every other pair is looked up in
 * the reading tables, whose entries index a syllable list. The drop-down filter and the sort key
 * are thin calls into PinyinInitials with fixed flags.
 */
#include "store/pinyin.h"

#include "store/helpers.h"
#include "store/pinyintable.h"

#include <array>

namespace qelvar {

namespace {

// Only plain ASCII letters and digits count; bytes above 0x7F, cast to char, fall outside every
// range.
bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// GBK row 0xA2: numbered signs, by trail byte. Ranges not listed give nothing.
QString numberedSign(unsigned trail)
{
    struct Range {
        unsigned first, last;
    };
    // ⅰ…ⅹ, ⒈…⒛, ⑴…⒇, ①…⑩, ㈠…㈩, Ⅰ…Ⅻ
    static constexpr std::array<Range, 6> ranges{
        {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}}};
    // Trail 0xB3 lies in 0xB1..0xC4, so it gives 0xB3 - 0xB1 + 1 = 3, the text "3"; trails in the
    // gaps, such as 0xE3, give the empty text.
    for (const Range &r : ranges) {
        if (trail >= r.first && trail <= r.last)
            return QString::number(trail - r.first + 1);
    }
    return {};
}

// GBK row 0xA6: Greek capitals at 0xA1..0xB8, small letters at 0xC1..0xD8.
QString greekLetter(unsigned trail)
{
    static const std::array<const char *, 24> names{"a", "b", "g", "d", "e",  "z",  "e",  "th",
                                                    "i", "k", "l", "m", "n",  "x",  "o",  "p",
                                                    "r", "s", "t", "u", "ph", "kh", "ps", "o"};
    // Capitals and small letters share the 24 names, so trail 0xA3 and trail 0xC3 both give
    // names[2].
    if (trail >= 0xA1 && trail <= 0xB8)
        return QString::fromLatin1(names[trail - 0xA1]);
    if (trail >= 0xC1 && trail <= 0xD8)
        return QString::fromLatin1(names[trail - 0xC1]);
    return {};
}

QString reading(unsigned lead, unsigned trail, int flags)
{
    using namespace pinyintable;
    // Rows and columns count from the table's first lead and trail byte; bytes below them give
    // negative indices, which the range test turns into entry 0.
    const int row = int(lead) - kFirstLead;
    const int column = int(trail) - kFirstTrail;
    // Lead byte 0xFF and trail byte 0xFF lie outside GBK: no reading.
    const unsigned entry = (row >= 0 && row < kRows && column >= 0 && column < kColumns)
                               ? kReadings[row * kColumns + column]
                               : 0;
    // Entries are one-based indices into kSyllables, so 0 and anything past the syllable count
    // both mean no reading.
    if (entry == 0 || int(entry) > kSyllableCount)
        return (flags & PinyinMarkUnknown) ? QStringLiteral("?") : QString();
    const QString syllable = QString::fromLatin1(kSyllables[entry - 1]);
    return (flags & PinyinWholeSyllable) ? syllable : syllable.left(1);
}

QString singleByte(unsigned char byte)
{
    // 0x80 is the only single byte above ASCII in code page 936.
    return byte == 0x80 ? QStringLiteral("\u20AC") : QString(QChar(byte));
}

} // namespace

QString PinyinInitials(const QString &text, int flags)
{
    if (flags < 0)
        return {};
    const QByteArray gbk = ToGbk(text);
    const bool keepAll = flags & PinyinKeepAllSingle;
    QString result;
    const qsizetype n = gbk.size();
    // i advances by one for a single byte and by two for a pair, so a lead byte at the very end of
    // the text is taken as a single byte.
    for (qsizetype i = 0; i < n;) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        const bool pair =
            lead >= 0x81 && i + 1 < n && static_cast<unsigned char>(gbk[i + 1]) >= 0x40;
        if (!pair) {
            // A byte above 0x80 that does not start a pair, such as a dangling lead byte, becomes
            // the Latin-1 character of the same code when it is kept.
            if (keepAll || isAsciiAlnum(char(lead)))
                result += singleByte(lead);
            ++i;
            continue;
        }
        const auto trail = static_cast<unsigned char>(gbk[i + 1]);
        i += 2;
        switch (lead) {
        case 0xA2:
            if (trail >= 0xA1)
                result += numberedSign(trail);
            else if (flags & PinyinMarkUnknown)
                result += QLatin1Char('?');
            break;
        case 0xA3: {
            // Full-width forms: the ASCII character at trail - 0x80.
            if (trail < 0xA1 || trail > 0xFE)
                break;
            // Trail 0xC1 gives 0xC1 - 0x80 = 0x41, the letter 'A', which is kept even without
            // PinyinKeepAllSingle.
            const char c = char(trail - 0x80);
            if (keepAll || isAsciiAlnum(c))
                result += QLatin1Char(c);
            break;
        }
        case 0xA6:
            result += greekLetter(trail);
            break;
        default:
            result += reading(lead, trail, flags);
        }
    }
    return result;
}

QStringList FilterByPinyinInitials(const QStringList &all, const QStringList &initials,
                                   const QString &typed)
{
    const QString wanted = typed.toUpper();
    QStringList kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Precomputed initials are used by position; entries past the end of `initials` are looked
        // up with the combo flags, so an empty list computes every one.
        const QString own =
            i < initials.size() ? initials.at(i) : PinyinInitials(all.at(i), kPinyinComboFlags);
        if (own.contains(wanted))
            kept << all.at(i);
    }
    // An empty typed text is contained in every initials string, so it keeps the whole list.
    return kept.isEmpty() ? all : kept;
}

QStringList FilterByPinyinInitials(const QStringList &all, const QString &typed)
{
    return FilterByPinyinInitials(all, {}, typed);
}

QString PinyinSortKey(const QString &text)
{
    // ASCII letters are kept in their own case, so upper-casing makes "abc" and "ABC" give the
    // same key.
    return PinyinInitials(text, PinyinWholeSyllable | PinyinKeepAllSingle).toUpper();
}

} // namespace qelvar
