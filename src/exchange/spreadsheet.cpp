/*
 * Opens a workbook file by inspecting its leading bytes and handing it to the matching format
 * reader. Also holds the helpers shared by the readers and the import wizard: column letters, a
 * cell's text form, and the width of the sample. Open reads the whole file first, so every format
 * decision and the encryption test look at the same bytes. The extension is used only where the
 * content leaves a choice.
 */
#include "exchange/spreadsheet.h"

#include "exchange/csvreader.h"
#include "exchange/opcpackage.h"
#include "exchange/orcusreader.h"
#include "exchange/sheetstore.h"
#include "exchange/xlsreader.h"
#include "exchange/xlsxreader.h"

#include <QFile>
#include <QFileInfo>

#include <orcus/orcus_ods.hpp>

#include <cmath>

namespace qelvar {

Spreadsheet::~Spreadsheet() = default;

double Spreadsheet::columnWidth(int, int) const
{
    return kDefaultColumnWidth;
}

QString Spreadsheet::ColumnLetter(int column)
{
    QString letters;
    // Bijective base 26 with no zero digit, so 1 is subtracted before each step. Example: 28 gives
    // rest 1 ('B'), then 1 gives rest 0 ('A'), so "AB".
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

int Spreadsheet::ColumnNumber(const QString &letters)
{
    // At most three letters, so the result is capped at "ZZZ", 18278.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        const QChar upper = c.toUpper();
        if (upper < u'A' || upper > u'Z')
            return 0;
        // Example: "ab" gives 1, then 1×26+2 = 28; any non-letter, a digit included, returns 0.
        column = column * 26 + (upper.unicode() - u'A' + 1);
    }
    return column;
}

QString SheetCell::toText() const
{
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
    case Kind::Error:
    case Kind::Unreadable:
        return text;
    case Kind::Boolean:
        return boolean ? QStringLiteral("True") : QStringLiteral("False");
    // Negative zero also compares equal to 0, so it prints as "0" too.
    case Kind::Number:
        // Fifteen significant digits: what a spreadsheet shows, without the
        // binary noise of 0.1 + 0.2.
        return number == 0 ? QStringLiteral("0") : QString::number(number, 'g', 15);
    case Kind::DateTime: {
        const QTime time = dateTime.time();
        // Midnight counts as no time, so 2024-03-05 00:00 prints as a date only. A cell at
        // 1899-12-30 12:00 (serial 0.5) prints as "12:00:00".
        const bool hasTime = time.isValid() && time.msecsSinceStartOfDay() != 0;
        // A time of day alone sits on the first day of the serial numbers.
        if (hasTime && dateTime.date() <= QDate(1899, 12, 31))
            return time.toString(QStringLiteral("HH:mm:ss"));
        return dateTime.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                         : QStringLiteral("yyyy-MM-dd"));
    }
    }
    return {};
}

bool SheetCell::isEmpty() const
{
    // Error and Unreadable cells are never empty, so they count as data in the sample width and in
    // the import's end-of-data test.
    return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty());
}

int SampleColumnCount(const Spreadsheet &book, int sheet)
{
    // Columns are tried from the right, so the first hit is the rightmost used column. A sample
    // with nothing in it yields 50, not 0.
    for (int column = SampleColumnLimit; column >= 1; --column)
        for (int row = SampleRowCount; row >= 1; --row)
            if (!book.cell(sheet, row, column).isEmpty())
                return column;
    return SampleColumnLimit;
}

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// "EncryptedPackage" as an OLE directory entry writes it: UTF-16LE.
QByteArray utf16Name(const char *name)
{
    // Puts a zero byte after each byte, which is UTF-16LE only for ASCII names such as the two
    // searched below.
    QByteArray out;
    for (const char *p = name; *p; ++p) {
        out.append(*p);
        out.append('\0');
    }
    return out;
}

bool isWorkbookExtension(const QString &suffix)
{
    static const QStringList known = {QStringLiteral("xlsx"), QStringLiteral("xlsm"),
                                      QStringLiteral("xls"),  QStringLiteral("ods"),
                                      QStringLiteral("et"),   QStringLiteral("xlt"),
                                      QStringLiteral("xltx")};
    return known.contains(suffix);
}

QString wrongContent(const QString &fileName)
{
    return QStringLiteral("“%1”的内容不是电子表格工作簿（文件可能已损坏，或扩展名与内容不符）。")
        .arg(fileName);
}

} // namespace

std::unique_ptr<Spreadsheet> Spreadsheet::Open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw SpreadsheetError(QStringLiteral("找不到文件：%1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(
            QStringLiteral("无法打开文件“%1”：%2").arg(info.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        throw SpreadsheetError(
            QStringLiteral("文件“%1”是空的，没有可以导入的内容。").arg(info.fileName()));
    const QString suffix = info.suffix().toLower();
    const auto *blob = reinterpret_cast<const unsigned char *>(bytes.constData());

    // An .ods suffix or orcus's own detection picks the OpenDocument reader. Otherwise the package
    // is read as xlsx if its relationships say so, or if the suffix begins with "xls".
    if (bytes.startsWith(kZipMagic)) {
        // A zip package: the Office Open XML or the OpenDocument layout.
        if (suffix == QLatin1String("ods") || orcus::orcus_ods::detect(blob, size_t(bytes.size())))
            return ReadOdsWorkbook(bytes);
        const OpcPackage package(bytes);
        if (IsXlsxPackage(package) || suffix.startsWith(QLatin1String("xls")))
            return ReadXlsxWorkbook(package);
        throw SpreadsheetError(wrongContent(info.fileName()));
    }
    // The marker names are searched anywhere in the raw bytes, not through the compound file's
    // directory.
    if (bytes.startsWith(kOleMagic)) {
        // An OLE compound file is either a legacy workbook or a newer one
        // sealed with a password.
        if (bytes.contains(utf16Name("EncryptedPackage")) ||
            bytes.contains(utf16Name("EncryptionInfo")))
            throw SpreadsheetError(
                QStringLiteral("“%1”设置了打开密码（已加密），无法读取。请在Excel中取消密码后另存，"
                               "再导入。")
                    .arg(info.fileName()));
        // The legacy reader is given the path, not the bytes already read.
        return ReadXlsWorkbook(path);
    }
    // Content that is neither zip nor OLE but named as a workbook is refused instead of being
    // parsed as text.
    if (isWorkbookExtension(suffix))
        throw SpreadsheetError(wrongContent(info.fileName()));
    if (!LooksLikeText(bytes))
        throw SpreadsheetError(
            QStringLiteral("不支持“%1”的文件格式。请选择Excel工作簿（.xlsx、.xls）、"
                           "OpenDocument表格（.ods）或CSV文本文件。")
                .arg(info.fileName()));
    // Text-like bytes go to the CSV reader, together with the file name minus its last suffix.
    return ReadCsvWorkbook(bytes, info.completeBaseName());
}

} // namespace qelvar
