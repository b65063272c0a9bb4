/*
 * Builds the printout of a cargo document. The constructor sums the line amounts and fills the
 * PrintMacros with the head values, captions, the total in words and the user. layout() turns the
 * stored column widths, the lines, a total row and the macro-filled HTML blocks into a
 * GridPrintLayout, which print and printToPdf paint. setColumnWidths takes effect only on layouts
 * made after it; until then the default widths apply.
 */
#include "printing/cargodocumentprint.h"

#include "documents/amountinwords.h"
#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "documents/sheeterror.h"
#include "printing/pdfoutput.h"
#include "printing/printfonts.h"
#include "store/helpers.h"

#include <QPdfWriter>

namespace qelvar {

namespace {

// Blank runs are part of the layout: the head values are padded to one byte
// width so that the second column of each line starts at the same place.
const QString kBefore =
    QStringLiteral("<html><body style=\"font-family:'宋体'\">"
                   "<p align=\"center\" style=\"margin:0; white-space:pre\"><span "
                   "style=\"font-size:18pt\">%[sheetTitle]</span>"
                   "<span style=\"font-size:16pt\">   </span>"
                   "<span style=\"font-size:10pt\">%[datSheetID]</span></p>"
                   "<p style=\"margin:0; white-space:pre; font-size:10pt\">日  期：%[datDateD] "
                   "%[lblStock]%[datStock] "
                   "%[lblTrader]%[datTrader]</p>"
                   "<p style=\"margin:0; white-space:pre; font-size:10pt\">原单号：%[datProof] 订  "
                   "单：%[datDdCode] "
                   "负责人：%[datYgCode]</p>"
                   "<p style=\"margin:0; white-space:pre; font-size:10pt\">备注：%[datRemark]</p>"
                   "<p style=\"margin:0; white-space:pre; font-size:8pt\"> </p>"
                   "</body></html>");
// The signature places are runs of blanks kept by white-space:pre, so their lengths set the
// spacing.
const QString kAfter =
    QStringLiteral("<html><body style=\"font-family:'宋体'\">"
                   "<p style=\"margin:0; margin-top:4pt; white-space:pre; "
                   "font-size:10pt\">合计金额（大写）：%[CMoney]</p>"
                   "<p style=\"margin:0; white-space:pre; font-size:10pt\">打印：%[LoginUser]      "
                   "  开单：                "
                   "送货：                验收：</p>"
                   "</body></html>");

// The padded head values are PadAnsiRight'ed to this many bytes.
constexpr int kHeadColumnBytes = 24;
// One width per body column, in the order of layout()'s column list; the eight entries are also
// the count that setColumnWidths pads or cuts to.
const int kDefaultWidths[] = {100, 70, 50, 40, 60, 60, 90, 120};

} // namespace

CargoDocumentPrint::CargoDocumentPrint(const DocumentKind &kind, SheetHead head,
                                       std::vector<CargoLine> lines, QString loginUser)
    : m_kind(kind), m_head(std::move(head)), m_lines(std::move(lines)),
      m_widths(std::begin(kDefaultWidths), std::end(kDefaultWidths))
{
    // Only the amounts are summed here, for the total in words; layout() sums again for its footer
    // row.
    Decimal4 total;
    for (const CargoLine &l : m_lines)
        total += l.actMoney;
    m_macros.set(QStringLiteral("sheetTitle"), kind.caption);
    m_macros.set(QStringLiteral("datSheetID"), kind.formatNumber(m_head.sheetID));
    m_macros.set(QStringLiteral("datDateD"),
                 PadAnsiRight(m_head.dateD.toString(Qt::ISODate), kHeadColumnBytes));
    m_macros.set(QStringLiteral("lblStock"), kind.stockCaption());
    m_macros.set(QStringLiteral("datStock"), PadAnsiRight(m_head.stock, kHeadColumnBytes));
    m_macros.set(QStringLiteral("lblTrader"), kind.traderCaption());
    m_macros.set(QStringLiteral("datTrader"), m_head.trader);
    m_macros.set(QStringLiteral("datProof"), PadAnsiRight(m_head.proof, kHeadColumnBytes));
    m_macros.set(QStringLiteral("datDdCode"), PadAnsiRight(m_head.ddCode, kHeadColumnBytes));
    m_macros.set(QStringLiteral("datYgCode"), m_head.ygCode);
    m_macros.set(QStringLiteral("datRemark"), m_head.remark);
    m_macros.set(QStringLiteral("CMoney"), SignedAmountInWords(total));
    m_macros.set(QStringLiteral("LoginUser"), loginUser);
}

CargoDocumentPrint CargoDocumentPrint::fromSheet(const CargoSheet &sheet)
{
    // Only a document in the Browsing state is printed, so unsaved edits never reach paper.
    if (sheet.state() != SheetState::Browsing)
        throw SheetError(QStringLiteral("没有可打印的单据，请先保存。"));
    if (!sheet.canPrint())
        throw SheetRightsError(QStringLiteral("您没有打印%1的权限。").arg(sheet.kind().caption));
    return CargoDocumentPrint(sheet.kind(), sheet.head(), sheet.lines(), sheet.loginUser());
}

void CargoDocumentPrint::setColumnWidths(const std::vector<int> &stored)
{
    m_widths = stored;
    // A shorter list is padded with 75 and a longer one is cut to eight: {100, -1} becomes {100,
    // -1, 75, 75, 75, 75, 75, 75}, and the colour column is hidden.
    m_widths.resize(std::size(kDefaultWidths), 75);
}

const QString &CargoDocumentPrint::textBeforeTemplate()
{
    return kBefore;
}

const QString &CargoDocumentPrint::textAfterTemplate()
{
    return kAfter;
}

QString CargoDocumentPrint::pageFooter() const
{
    return m_kind.formatNumber(m_head.sheetID) +
           QStringLiteral("    第 &[page] 页，共 &[pages] 页");
}

GridPrintLayout CargoDocumentPrint::layout() const
{
    const Qt::Alignment right = Qt::AlignRight;
    const PrintColumn all[] = {
        {m_kind.articleCaption, 0, Qt::AlignLeft},  {QStringLiteral("色号"), 0, Qt::AlignLeft},
        {QStringLiteral("尺码"), 0, Qt::AlignLeft}, {QStringLiteral("型号"), 0, Qt::AlignLeft},
        {QStringLiteral("数量"), 0, right},         {QStringLiteral("单价"), 0, right},
        {QStringLiteral("金额"), 0, right},         {QStringLiteral("备注"), 0, Qt::AlignLeft}};
    std::vector<int> shown; // indexes of the printed columns
    std::vector<PrintColumn> columns;
    for (int i = 0; i < int(std::size(all)); ++i) {
        // Zero and negative widths both hide the column.
        if (m_widths[i] <= 0)
            continue;
        PrintColumn c = all[i];
        c.width = m_widths[i];
        columns.push_back(c);
        shown.push_back(i);
    }
    // pick keeps the cells of the shown columns, in the same order as columns, so every row and
    // the footer line up with the headings.
    const auto pick = [&](const QStringList &cells) {
        QStringList out;
        for (int i : shown)
            out << cells.at(i);
        return out;
    };

    Decimal4 quantity, money;
    std::vector<QStringList> rows;
    for (const CargoLine &l : m_lines) {
        quantity += l.quantity;
        money += l.actMoney;
        // The cells follow the order of all[], which pick relies on.
        rows.push_back(pick({l.article, l.shCode, l.cmCode, l.xhCode, l.quantity.toText(),
                             l.actPrice.format(QStringLiteral("0.00")),
                             l.actMoney.format(QStringLiteral("0.00")), l.rowmark}));
    }

    GridPrintLayout layout;
    layout.setColumns(std::move(columns));
    layout.setRows(std::move(rows));
    layout.setFooterRow(
        pick({QStringLiteral("合计"), QString(), QString(), QString(), quantity.toText(), QString(),
              money.format(QStringLiteral("0.00")), QString()}));
    layout.setTextBefore(m_macros.applyToHtml(kBefore));
    layout.setTextAfter(m_macros.applyToHtml(kAfter));
    layout.setPageFooter(pageFooter());
    layout.setFitToWidth(true);
    layout.setGridFont(SongFont(10));
    return layout;
}

int CargoDocumentPrint::print(QPagedPaintDevice &device) const
{
    return layout().print(device);
}

void CargoDocumentPrint::printToPdf(const QString &path) const
{
    const auto writer = CreatePdfWriter(path, 10);
    // The PDF title is the caption and the formatted document number.
    writer->setTitle(m_kind.caption + QLatin1Char(' ') + m_kind.formatNumber(m_head.sheetID));
    print(*writer);
}

} // namespace qelvar
