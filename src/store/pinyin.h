#pragma once

#include <QString>
#include <QStringList>

namespace qelvar {

// Flag bits of PinyinInitials.
enum PinyinFlag {
    PinyinWholeSyllable = 1, // a Chinese character gives its whole syllable ("Hong")
    PinyinMarkUnknown = 2,   // a double-byte character without reading gives '?'
    PinyinKeepAllSingle = 4, // every single-byte character and full-width form is kept
};
// What the pinyin drop-down lists use: initials only, nothing for characters
// without a reading, every single-byte character kept. Only bit 2 of 100
// counts.
constexpr int kPinyinComboFlags = 100;

// The pinyin letters of a text, looked up through the GBK code page: Chinese
// characters give the upper-case initial of their reading (or the whole
// syllable), numbered signs give their number ("①" gives "1"), full-width
// forms their ASCII character and Greek letters a Latin transcription. ASCII
// letters and digits are kept as they are; other single-byte characters only
// with PinyinKeepAllSingle. Other bits of `flags` are ignored; a negative
// value gives the empty text. "6088拉链" gives "6088LL" with the combo flags.
QString PinyinInitials(const QString &text, int flags);

// The pinyin drop-down rule: the entries of `all` (in their order) whose
// initials, PinyinInitials(entry, kPinyinComboFlags), contain the typed text
// upper-cased; all of them again when none does. Matching is case-sensitive
// on the entries' side, so "abc" is not found by typing abc.
QStringList FilterByPinyinInitials(const QStringList &all, const QString &typed);
// The same, with the entries' initials computed beforehand (the combo box
// keeps them, so typing does not look every entry up again).
QStringList FilterByPinyinInitials(const QStringList &all, const QStringList &initials,
                                   const QString &typed);

// A key that orders Chinese texts by their readings (whole syllables, every
// other character kept), for lists that a clerk scans alphabetically.
QString PinyinSortKey(const QString &text);

} // namespace qelvar
