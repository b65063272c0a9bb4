#pragma once

#include <QString>
#include <QStringList>

namespace qelvar {

// Windows-style settings files ("index.ini" and the per-book files), stored
// as UTF-8: "[section]" lines, "key=value" lines, ';' starts a comment line.
// Sections and keys are found without regard to case, the first occurrence
// counting; keys, values and sections may be Chinese, and a value may hold
// '='. A value written with surrounding blanks is written in double quotes,
// which a read removes again, so every text reads back as it was written.
//
// Each call opens the file, does its one access and closes it again, so two
// windows (or two processes) never work on a stale copy. Reading never
// creates anything; a missing file, section or key, or an unreadable value,
// gives the caller's default. Writing keeps every other line -- order,
// comments, blank lines, line ends and a byte-order mark -- and replaces the
// file in one step, so an interrupted write leaves the old file whole. It
// creates the folder when missing and throws StoreError when it cannot write,
// or when a section or key name could not be read back (empty, or holding a
// line break, '=' in a key, ']' in a section).
//
// QSettings is not used on purpose: it escapes non-ASCII keys and rewrites
// the file in its own order.

QString IniReadString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue);
// A whole decimal integer, else the default.
int IniReadInteger(const QString &file, const QString &section, const QString &key,
                   int defaultValue);
// Read as an integer: non-zero is true, zero false, anything else the default.
bool IniReadBool(const QString &file, const QString &section, const QString &key,
                 bool defaultValue);

void IniWriteString(const QString &file, const QString &section, const QString &key,
                    const QString &text);
void IniWriteInteger(const QString &file, const QString &section, const QString &key, int number);
// Written as 1 or 0.
void IniWriteBool(const QString &file, const QString &section, const QString &key, bool flag);

void IniDeleteKey(const QString &file, const QString &section, const QString &key);
// The keys of a section in file order, as spelt in the file.
QStringList IniReadSectionKeys(const QString &file, const QString &section);
// Removes the section with all its lines.
void IniEraseSection(const QString &file, const QString &section);

} // namespace qelvar
