#pragma once

#include "registers/variantlinetarget.h"

namespace qelvar {

class CargoSheet;

// The variant quantity editor in document mode: the items are the articles
// of a cargo document being edited, and their lines are the document's
// cached lines. Confirming an item replaces its lines in the cache (nothing
// is written to the book before the document is saved); each new line is
// priced with the material's register price when `fillPrices` (the option
// AutoShowPrice of a material document), else at 0.
class CargoLineTarget : public VariantLineTarget {
public:
    CargoLineTarget(CargoSheet &sheet, bool fillPrices);

    bool isMaterial() const override;
    std::vector<VariantLine> itemLines(const QString &item) const override;
    void replaceItemLines(const QString &item, const std::vector<VariantLine> &lines) override;

    bool fillsPrices() const { return m_fillPrices; }

private:
    CargoSheet &m_sheet;
    bool m_fillPrices;
};

} // namespace qelvar
