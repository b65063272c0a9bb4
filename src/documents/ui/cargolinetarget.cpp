/*
 * Adapts a cargo sheet's cached lines to the variant line interface: itemLines reads one article's
 * lines as variant lines, and replaceItemLines rebuilds them as cargo lines and hands the whole
 * set back to the sheet.
 */
#include "documents/ui/cargolinetarget.h"

#include "documents/cargosheet.h"

namespace qelvar {

CargoLineTarget::CargoLineTarget(CargoSheet &sheet, bool fillPrices)
    : m_sheet(sheet), m_fillPrices(fillPrices && sheet.kind().material)
{
}

bool CargoLineTarget::isMaterial() const
{
    return m_sheet.kind().material;
}

std::vector<VariantLine> CargoLineTarget::itemLines(const QString &item) const
{
    std::vector<VariantLine> out;
    for (const CargoLine &l : m_sheet.lines())
        if (l.article == item)
            out.push_back({l.shCode, l.cmCode, l.xhCode, l.quantity});
    return out;
}

void CargoLineTarget::replaceItemLines(const QString &item, const std::vector<VariantLine> &lines)
{
    // One price serves every new line: the register price, or a default Decimal4 when no price is
    // registered or filling is off.
    const Decimal4 price =
        m_fillPrices ? m_sheet.registerPrice(item).value_or(Decimal4()) : Decimal4();
    std::vector<CargoLine> cargo;
    for (const VariantLine &v : lines) {
        CargoLine l;
        l.article = item;
        l.shCode = v.shCode;
        l.cmCode = v.cmCode;
        l.xhCode = v.xhCode;
        l.quantity = v.quantity;
        l.actPrice = price;
        cargo.push_back(l);
    }
    m_sheet.replaceArticleLines(item, cargo);
}

} // namespace qelvar
