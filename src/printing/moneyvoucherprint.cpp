/*
 * Builds the text lines of a money document's voucher and paints them on one page. fromSheet
 * refuses a sheet that is not saved or may not be printed. lines gives the caption, nine label
 * lines and two signature lines, and print places those twelve lines by index at fixed offsets
 * from the paper's edge. m_kind is a reference, so the DocumentKind must outlive the voucher.
 */
#include "printing/moneyvoucherprint.h"

#include "documents/amountinwords.h"
#include "documents/documentkind.h"
#include "documents/moneysheet.h"
#include "documents/sheeterror.h"
#include "printing/pdfoutput.h"
#include "printing/printfonts.h"
#include "store/helpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace qelvar {

namespace {

// These are the widths given to PadAnsiRight: one for the label column and one for the maker's
// name on the signature line.
constexpr int kLabelBytes = 10;
constexpr int kUserBytes = 20;

QString labelled(const QString &label, const QString &value)
{
    return PadAnsiRight(label, kLabelBytes) + value;
}

// Pixels of `mm` millimetres at `dpi`, rounded down.
int pixels(int dpi, double mm)
{
    // For example, 10 mm at 300 dpi is floor(118.11) = 118.
    return int(std::floor(dpi * mm / 25.4));
}

} // namespace

MoneyVoucherPrint::MoneyVoucherPrint(const DocumentKind &kind, SheetHead head, QString loginUser)
    : m_kind(kind), m_head(std::move(head)), m_user(std::move(loginUser))
{
}

MoneyVoucherPrint MoneyVoucherPrint::fromSheet(const MoneySheet &sheet)
{
    // Only a sheet in the Browsing state counts as saved and ready to print.
    if (sheet.state() != SheetState::Browsing)
        throw SheetError(QStringLiteral("没有可打印的单据，请先保存。"));
    if (!sheet.canPrint())
        throw SheetRightsError(QStringLiteral("您没有打印%1的权限。").arg(sheet.kind().caption));
    return MoneyVoucherPrint(sheet.kind(), sheet.head(), sheet.loginUser());
}

QStringList MoneyVoucherPrint::lines() const
{
    // A document without an amount prints 0.00.
    const Decimal4 amount = m_head.actMoney.value_or(Decimal4());
    // The kind code chooses the last signature label.
    const bool receipt = m_kind.code == QLatin1String("HKSQ");
    QStringList out;
    out << m_kind.caption;
    out << labelled(QStringLiteral("单据编号："), m_kind.formatNumber(m_head.sheetID));
    out << labelled(QStringLiteral("原单号："), m_head.proof);
    out << labelled(QStringLiteral("日    期："), m_head.dateD.toString(Qt::ISODate));
    out << labelled(m_kind.traderCaption(), m_head.trader);
    out << labelled(QStringLiteral("订    单："), m_head.ddCode);
    out << labelled(QStringLiteral("经 手 人："), m_head.ygCode);
    out << labelled(QStringLiteral("金    额："), QStringLiteral("￥") +
                                                      amount.format(QStringLiteral("0.00")) +
                                                      QStringLiteral("元"));
    out << labelled(QStringLiteral("大    写："), SignedAmountInWords(amount));
    out << labelled(QStringLiteral("备    注："), m_head.remark);
    out << PadAnsiRight(QStringLiteral("制单："), kLabelBytes) + PadAnsiRight(m_user, kUserBytes) +
               QStringLiteral("审核：");
    // Spaces take the place of a name, so this line keeps the column the maker's name has above
    // it.
    out << PadAnsiRight(QStringLiteral("财务："), kLabelBytes) + QString(kUserBytes, u' ') +
               (receipt ? QStringLiteral("交款人：") : QStringLiteral("收款人："));
    return out;
}

void MoneyVoucherPrint::print(QPagedPaintDevice &device) const
{
    EnsurePrintFonts();
    QPainter painter;
    if (!painter.begin(&device))
        throw StoreError(QStringLiteral("无法开始打印（打印机或文件不可用）。"));
    const QStringList text = lines();
    const int x = pixels(device.logicalDpiX(), 10);
    int y = pixels(device.logicalDpiY(), 12);
    const auto pitch = [&]() {
        // The pitch is 1.5 times the current font's height, rounded down. It is recomputed after
        // each font change.
        return int(std::floor(1.5 * QFontMetrics(painter.font(), &device).height()));
    };
    const auto write = [&](const QString &line) {
        // drawText takes a baseline, so the ascent turns the line's top y into its baseline.
        painter.drawText(x, y + QFontMetrics(painter.font(), &device).ascent(), line);
    };

    painter.setPen(Qt::black);
    painter.setFont(SongFont(18));
    write(text.at(0));
    y += pitch();
    painter.setFont(SongFont(12));
    for (int i = 1; i <= 9; ++i) {
        write(text.at(i));
        y += pitch();
    }
    // The 12 pt pitch is taken before the switch to 9 pt.
    const int pitch12 = pitch();
    painter.setFont(SongFont(9));
    y += 2 * pitch12; // three 12 pt lines below the last value line
    write(text.at(10));
    y += 2 * pitch();
    write(text.at(11));
    painter.end();
}

void MoneyVoucherPrint::printToPdf(const QString &path) const
{
    // The voucher places itself from the paper's edge.
    const auto writer = CreatePdfWriter(path, 0);
    // The PDF's title is the caption and the formatted document number.
    writer->setTitle(m_kind.caption + QLatin1Char(' ') + m_kind.formatNumber(m_head.sheetID));
    print(*writer);
}

} // namespace qelvar
