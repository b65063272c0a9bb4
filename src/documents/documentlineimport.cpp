/*
 * Feeds spreadsheet rows into the body of a cargo document that is being edited. columns()
 * describes the grid the import reads. begin() refuses the whole import unless the sheet is in
 * editing and the user may add. saveRow() turns each row into a CargoLine and hands it to
 * CargoSheet::appendLine. When a Book is given, each row's codes are first checked against the
 * registers, and an unknown code stops that row with a SheetError.
 */
#include "documents/documentlineimport.h"

#include "documents/cargosheet.h"
#include "documents/sheeterror.h"
#include "documents/unknowncodes.h"

namespace qelvar {

namespace {

// QList::value gives a default QVariant for a column past the row's end, so a short row reads as
// empty text here and as zero in rawAt.
QString textAt(const QVariantList &values, int column)
{
    return values.value(column).toString();
}

// Prices and amounts arrive as raw ten-thousandths, so 12.5 comes in as 125000.
Decimal4 rawAt(const QVariantList &values, int column)
{
    return Decimal4::fromRaw(values.value(column).toLongLong());
}

} // namespace

DocumentLineImportTarget::DocumentLineImportTarget(CargoSheet &sheet, Book *book)
    : m_sheet(sheet), m_book(book)
{
}

std::vector<ImportColumn> DocumentLineImportTarget::columns() const
{
    const DocumentKind &k = m_sheet.kind();
    // The order must follow the Column enum, because saveRow reads each value by those positions.
    return {
        {k.cargoField, k.articleCaption, ColType::Text, 20},
        {QStringLiteral("shCode"), QStringLiteral("色号"), ColType::Text, 10},
        {QStringLiteral("cmCode"), QStringLiteral("尺码"), ColType::Text, 10},
        {QStringLiteral("xhCode"), QStringLiteral("型号"), ColType::Text, 10},
        {k.qtyField, QStringLiteral("数量"), k.material ? ColType::Decimal : ColType::Integer, 13},
        {QStringLiteral("actPrice"), QStringLiteral("单价"), ColType::Currency, 19},
        {QStringLiteral("actMoney"), QStringLiteral("金额"), ColType::Currency, 19},
        {QStringLiteral("rowmark"), QStringLiteral("备注"), ColType::Text, kRowmarkLength},
    };
}

void DocumentLineImportTarget::begin()
{
    if (!m_sheet.isEditing())
        throw SheetError(QStringLiteral("请先新增或修改单据，再导入明细。"));
    if (!m_sheet.rights().add)
        throw SheetRightsError(
            QStringLiteral("您没有在“%1”中新增的权限。").arg(m_sheet.kind().caption));
}

void DocumentLineImportTarget::saveRow(const QVariantList &values)
{
    CargoLine line;
    line.article = textAt(values, Article);
    line.shCode = textAt(values, Colour);
    line.cmCode = textAt(values, Size);
    line.xhCode = textAt(values, Model);
    // Quantities arrive as DataSet keeps them: materials in ten-thousandths,
    // products in whole pieces.
    const qint64 quantity = values.value(Quantity).toLongLong();
    line.quantity =
        m_sheet.kind().material ? Decimal4::fromRaw(quantity) : Decimal4::fromInt(quantity);
    line.actPrice = rawAt(values, Price);
    line.actMoney = rawAt(values, Money);
    line.rowmark = textAt(values, Rowmark);
    // A row with an amount and no price keeps its amount and gets the price
    // from it; otherwise the amount follows quantity × price, as when typed.
    const LineBasis basis =
        line.actPrice.isZero() && !line.actMoney.isZero() ? LineBasis::Money : LineBasis::Price;
    if (m_book) {
        // This is called with an empty head and only this one line. The returned texts are joined
        // into one error marked on the article field, and the line is then not appended.
        const QStringList unknown = UnknownSheetCodes(*m_book, m_sheet.kind(), SheetHead{}, {line});
        if (!unknown.isEmpty())
            throw SheetError(unknown.join(QStringLiteral("；")), SheetField::Article);
    }
    m_sheet.appendLine(line, basis);
}

} // namespace qelvar
