#include "store/helpers.h"

#include "store/storeerror.h"

#include <QSysInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iconv.h>

namespace qelvar {

namespace {

// Stands in for a computer name that cannot be read or has no ASCII letter or
// digit at all; 27 letters and digits, so it still makes a valid table name.
const QString kUnnamedMachineTag = QStringLiteral("QelvarUnnamedWorkstation001");

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class GbkConverter {
public:
    GbkConverter()
        : m_cd(iconv_open("GBK",
                          std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw StoreError(QStringLiteral("系统缺少GBK编码转换，无法计算打印宽度。"));
    }
    ~GbkConverter() { iconv_close(m_cd); }
    GbkConverter(const GbkConverter &) = delete;
    GbkConverter &operator=(const GbkConverter &) = delete;

    QByteArray convert(const QString &text)
    {
        QList<uint> ucs4 = text.toUcs4();
        char *in = reinterpret_cast<char *>(ucs4.data());
        size_t inLeft = size_t(ucs4.size()) * sizeof(uint);
        QByteArray out;
        std::array<char, 256> buffer{};
        while (inLeft > 0) {
            char *o = buffer.data();
            size_t oLeft = buffer.size();
            const size_t rc = iconv(m_cd, &in, &inLeft, &o, &oLeft);
            out.append(buffer.data(), o - buffer.data());
            if (rc == size_t(-1) && errno != E2BIG) {
                // A character GBK cannot represent: the '?' that the system's
                // own conversion puts in its place.
                out.append('?');
                in += sizeof(uint);
                inLeft -= sizeof(uint);
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

QString BuildText()
{
    return QStringLiteral("%1").arg(kBuildNumber, 3, 10, QLatin1Char('0'));
}

QString MachineTagFromName(const QString &computerName)
{
    // The characters that cannot appear in a table name are removed first and
    // the last 10 of what remains are kept, so every name yields as much of
    // its distinguishing tail as fits ("PC-0815-B" gives "PC0815B").
    QString kept;
    for (QChar c : computerName) {
        if (isAsciiAlnum(c))
            kept += c;
    }
    return kept.isEmpty() ? kUnnamedMachineTag : kept.right(10);
}

QString GetMachineTag()
{
    return MachineTagFromName(QSysInfo::machineHostName());
}

QByteArray ToGbk(const QString &text)
{
    // One converter per thread: iconv descriptors keep state between calls.
    thread_local GbkConverter converter;
    return converter.convert(text);
}

int AnsiByteLength(const QString &text)
{
    return int(ToGbk(text).size());
}

QString PadAnsiRight(const QString &text, int width)
{
    const int length = AnsiByteLength(text);
    return length >= width ? text : text + QString(width - length, u' ');
}

bool HasDoubleByteChar(const QString &text)
{
    const QByteArray gbk = ToGbk(text);
    return std::any_of(gbk.cbegin(), gbk.cend(),
                       [](char b) { return static_cast<unsigned char>(b) >= 128; });
}

bool IsNumericText(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(t[i]))
            ++i;
        return i - start;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    if (i != n)
        return false;
    // Only a value too large for a double fails now; one too small to tell
    // from zero is still a number. Read in the C locale whatever the user's.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray latin = t.toLatin1();
    return std::isfinite(strtod_l(latin.constData(), nullptr, cLocale));
}

QColor BlendColor(const QColor &c1, const QColor &c2, int w1, int w2)
{
    const int total = w1 + w2;
    if (total == 0)
        return c1;
    const auto mix = [&](int a, int b) { return std::clamp((w1 * a + w2 * b) / total, 0, 255); };
    return {mix(c1.red(), c2.red()), mix(c1.green(), c2.green()), mix(c1.blue(), c2.blue())};
}

} // namespace qelvar
