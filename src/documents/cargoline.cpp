#include "documents/cargoline.h"

#include "documents/documentkind.h"
#include "documents/sheeterror.h"
#include "store/textfit.h"

namespace qelvar {

// Quantities are kept to four places, so the old rule "a material quantity
// counts when |amt| > 0.00000001" is the same as "not zero once rounded to
// four places": anything smaller has already become zero.

void DoFieldQtyPriceChange(CargoLine &line)
{
    line.actMoney = line.quantity * line.actPrice;
}

void DoFieldMoneyChange(CargoLine &line)
{
    if (!line.quantity.isZero())
        line.actPrice = line.actMoney / line.quantity;
}

CargoLine PostCargoLine(const DocumentKind &kind, CargoLine line, LineBasis basis, int row)
{
    line.article = line.article.trimmed();
    if (line.article.isEmpty())
        throw SheetError(QStringLiteral("请先选择%1。").arg(kind.articleCaption),
                         SheetField::Article, row);
    if (line.article.size() > 20)
        throw SheetError(
            QStringLiteral("%1编号不能超过20个字符：%2").arg(kind.articleCaption, line.article),
            SheetField::Article, row);
    for (const QString *variant : {&line.shCode, &line.cmCode, &line.xhCode})
        if (variant->size() > 10)
            throw SheetError(QStringLiteral("色号、尺码、型号不能超过10个字符：%1").arg(*variant),
                             SheetField::Article, row);
    if (line.quantity.isZero())
        throw SheetError(QStringLiteral("数量不能为零。"), SheetField::Quantity, row);
    if (!kind.material && line.quantity.raw() % Decimal4::kScale != 0)
        throw SheetError(QStringLiteral("产品数量必须是整数：%1").arg(line.quantity.toText()),
                         SheetField::Quantity, row);

    if (basis == LineBasis::Money)
        line.actPrice = line.actMoney / line.quantity;
    else
        line.actMoney = line.actPrice * line.quantity;
    line.rowmark = CutText(line.rowmark, kRowmarkLength);
    return line;
}

} // namespace qelvar
