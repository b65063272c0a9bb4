/*
 * Reads and edits INI-style settings files as a plain list of text lines rather than a parsed map,
 * so lines a call does not touch are written back as they were read. load splits the file and
 * remembers its byte-order mark and line-end style, findSection finds a section's line range, and
 * sectionOf and keyOf classify single lines. Reads go load, findSection, then a keyOf scan; writes
 * go checkNames, loadForWrite, an edit of the line list, then save, which replaces the whole file
 * through QSaveFile. Each public call reloads the file, so nothing is shared between calls.
 */
#include "store/inifile.h"

#include "store/storeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qelvar {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// The file as lines, with what must survive a rewrite.
struct IniLines {
    QStringList lines;
    bool bom = false;
    QString eol = QStringLiteral("\n");
};

enum class Load { Missing, Unreadable, Loaded };

Load load(const QString &file, IniLines &ini)
{
    QFile f(file);
    if (!f.exists())
        return Load::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    QByteArray data = f.readAll();
    if (data.startsWith(kBom)) {
        ini.bom = true;
        data.remove(0, kBom.size());
    }
    const QString text = QString::fromUtf8(data);
    // One "\r\n" anywhere makes the whole file come back with "\r\n" after every line.
    if (text.contains(QStringLiteral("\r\n")))
        ini.eol = QStringLiteral("\r\n");
    ini.lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped; an empty file splits
    // into one empty line, also dropped, leaving no lines.
    if (text.endsWith(u'\n') || text.isEmpty())
        ini.lines.removeLast();
    for (QString &line : ini.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return Load::Loaded;
}

// For a change: false when the file is missing; an unreadable file must not
// be overwritten with our few lines, so that throws.
bool loadForWrite(const QString &file, IniLines &ini)
{
    const Load state = load(file, ini);
    if (state == Load::Unreadable)
        throw StoreError(
            QStringLiteral("无法读取设置文件“%1”。").arg(QDir::toNativeSeparators(file)));
    // A missing file leaves `ini` at its defaults: no lines, no byte-order mark, "\n" endings.
    return state == Load::Loaded;
}

void save(const QString &file, const IniLines &ini)
{
    const QString folder = QFileInfo(file).absolutePath();
    // QSaveFile writes to a temporary file and only commit() puts it in place of the old one.
    QSaveFile f(file);
    if (!QDir().mkpath(folder) || !f.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("无法写入设置文件“%1”：%2")
                             .arg(QDir::toNativeSeparators(file), f.errorString()));
    QByteArray data = ini.bom ? kBom : QByteArray();
    for (const QString &line : ini.lines)
        data += (line + ini.eol).toUtf8();
    if (f.write(data) != data.size() || !f.commit())
        throw StoreError(QStringLiteral("无法写入设置文件“%1”：%2")
                             .arg(QDir::toNativeSeparators(file), f.errorString()));
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" gives the name; a missing ']' takes the rest of the line.
bool sectionOf(const QString &line, QString &name)
{
    const QStringView t = QStringView(line).trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    // "[ Main ]" and "[Main" both give "Main"; text after the ']' is ignored.
    name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
    return true;
}

bool keyOf(const QString &line, QStringView &key, QStringView &value)
{
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // No '=' (-1) or '=' as the first character means the line is not a key.
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

bool isQuoted(QStringView v)
{
    return v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"');
}

QString unquote(QStringView v)
{
    return (isQuoted(v) ? v.mid(1, v.size() - 2) : v).toString();
}

QString quoteIfNeeded(const QString &text)
{
    // A value with outer blanks or that already looks quoted gets one more pair of quotes: '"x"'
    // is stored as '""x""', and unquote strips just one pair, giving '"x"' back.
    if (text != text.trimmed() || isQuoted(text))
        return u'"' + text + u'"';
    return text;
}

// The lines [first, end) after the first header of the section; first = -1
// when the section is missing.
struct Range {
    qsizetype header = -1;
    qsizetype first = -1;
    qsizetype end = -1;
};

Range findSection(const QStringList &lines, const QString &section, qsizetype from = 0)
{
    Range r;
    QString name;
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!sectionOf(lines[i], name))
            continue;
        // Once the section is found, the next header of any name, even a second copy of the same
        // section, closes the range.
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(name, section.trimmed())) {
            r.header = i;
            r.first = i + 1;
        }
    }
    if (r.header >= 0)
        r.end = lines.size();
    return r;
}

void checkNames(const QString &file, const QString &section, const QString &key,
                const QString &text)
{
    const auto hasBreak = [](const QString &s) { return s.contains(u'\n') || s.contains(u'\r'); };
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    // These are the names that would not read back: a ']' would cut the section name, an '=' would
    // split the key, a leading '[' or ';' would make the key line a header or a comment, and a
    // line break would split the entry.
    if (s.isEmpty() || s.contains(u']') || hasBreak(s) || k.isEmpty() || k.contains(u'=') ||
        k.startsWith(u'[') || k.startsWith(u';') || hasBreak(k) || hasBreak(text))
        throw StoreError(
            QStringLiteral("设置项“%1/%2”无法写入设置文件“%3”：名称或内容含有不允许的字符。")
                .arg(section, key, QDir::toNativeSeparators(file)));
}

} // namespace

QString IniReadString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue)
{
    IniLines ini;
    // A missing and an unreadable file both give the default; only writing treats them
    // differently.
    if (load(file, ini) != Load::Loaded)
        return defaultValue;
    const Range r = findSection(ini.lines, section);
    QStringView k;
    QStringView v;
    // r.first is -1 for a missing section, so the i >= 0 test ends the loop at once.
    for (qsizetype i = r.first; i >= 0 && i < r.end; ++i) {
        if (keyOf(ini.lines[i], k, v) && sameName(k, key.trimmed()))
            return unquote(v);
    }
    return defaultValue;
}

int IniReadInteger(const QString &file, const QString &section, const QString &key,
                   int defaultValue)
{
    bool ok = false;
    // A missing key comes back as the empty text, which fails toInt and so gives the default, as
    // does "1.5".
    const int value = IniReadString(file, section, key, QString()).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniReadBool(const QString &file, const QString &section, const QString &key, bool defaultValue)
{
    // "2" reads as true; text that is no integer gives `defaultValue`, which the integer read
    // receives as 1 or 0.
    return IniReadInteger(file, section, key, defaultValue ? 1 : 0) != 0;
}

void IniWriteString(const QString &file, const QString &section, const QString &key,
                    const QString &text)
{
    checkNames(file, section, key, text);
    IniLines ini;
    loadForWrite(file, ini);
    const QString value = quoteIfNeeded(text);
    const Range r = findSection(ini.lines, section);
    // A missing section is appended at the end of the file together with its key.
    if (r.header < 0) {
        ini.lines << u'[' + section.trimmed() + u']' << key.trimmed() + u'=' + value;
        save(file, ini);
        return;
    }
    // Starting at the header puts a key of a section that has no keys yet right under the header.
    qsizetype after = r.header;
    QStringView k;
    QStringView v;
    for (qsizetype i = r.first; i < r.end; ++i) {
        if (!keyOf(ini.lines[i], k, v))
            continue;
        if (sameName(k, key.trimmed())) {
            // The key keeps its spelling and place; only the value changes.
            const QString line = k.toString() + u'=' + value;
            // An unchanged value leaves the file untouched instead of rewriting it.
            if (ini.lines[i] != line) {
                ini.lines[i] = line;
                save(file, ini);
            }
            return;
        }
        after = i;
    }
    // A new key goes after the section's last key, ahead of the blank lines
    // and comments that lead into the next section.
    ini.lines.insert(after + 1, key.trimmed() + u'=' + value);
    save(file, ini);
}

void IniWriteInteger(const QString &file, const QString &section, const QString &key, int number)
{
    IniWriteString(file, section, key, QString::number(number));
}

void IniWriteBool(const QString &file, const QString &section, const QString &key, bool flag)
{
    IniWriteString(file, section, key, flag ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDeleteKey(const QString &file, const QString &section, const QString &key)
{
    IniLines ini;
    // Nothing to delete in a missing file; an unreadable one throws rather than being skipped.
    if (!loadForWrite(file, ini))
        return;
    Range r = findSection(ini.lines, section);
    bool changed = false;
    QStringView k;
    QStringView v;
    // Every copy of the key goes, or a later duplicate would come back to life.
    for (qsizetype i = r.first; i >= 0 && i < r.end;) {
        if (keyOf(ini.lines[i], k, v) && sameName(k, key.trimmed())) {
            ini.lines.removeAt(i);
            // Removing a line shifts the rest up, so the range end moves with it and i stays on
            // the line that followed.
            --r.end;
            changed = true;
        } else {
            ++i;
        }
    }
    if (changed)
        save(file, ini);
}

QStringList IniReadSectionKeys(const QString &file, const QString &section)
{
    QStringList keys;
    IniLines ini;
    if (load(file, ini) != Load::Loaded)
        return keys;
    const Range r = findSection(ini.lines, section);
    QStringView k;
    QStringView v;
    for (qsizetype i = r.first; i >= 0 && i < r.end; ++i) {
        // A duplicate key is listed once, spelt as its first occurrence.
        if (keyOf(ini.lines[i], k, v) && !keys.contains(k.toString(), Qt::CaseInsensitive))
            keys << k.toString();
    }
    return keys;
}

void IniEraseSection(const QString &file, const QString &section)
{
    IniLines ini;
    if (!loadForWrite(file, ini))
        return;
    bool changed = false;
    // A section written twice by hand is erased in both places.
    for (Range r = findSection(ini.lines, section); r.header >= 0;
         r = findSection(ini.lines, section, r.header)) {
        // Removes the header and everything up to the next header, the blank lines and comments
        // before it included.
        ini.lines.remove(r.header, r.end - r.header);
        changed = true;
    }
    if (changed)
        save(file, ini);
}

} // namespace qelvar
