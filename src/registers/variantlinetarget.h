#pragma once

#include "store/decimal4.h"

#include <QString>
#include <vector>

namespace qelvar {

// One line of one item as the variant quantity editor sees it: the variant
// and its quantity (a whole number of pieces for products, a four-place
// amount for materials).
struct VariantLine {
    QString shCode;
    QString cmCode;
    QString xhCode;
    Decimal4 quantity;

    friend bool operator==(const VariantLine &, const VariantLine &) = default;
};

// Where the variant quantity editor reads and writes the lines of an item:
// an order's goods lines (OrderLines) or the lines of a document being
// edited. The editor only knows this interface.
class VariantLineTarget {
public:
    virtual ~VariantLineTarget() = default;

    // True when the items are materials (codes of tCL, amounts with four
    // places), false for products (codes of tCP, whole pieces).
    virtual bool isMaterial() const = 0;
    // The stored lines of one item, to fill the table.
    virtual std::vector<VariantLine> itemLines(const QString &item) const = 0;
    // Replaces every line of the item by `lines` (each with a non-zero
    // quantity). All or nothing: a failure throws and leaves the item's
    // lines as they were. A document target prices the lines itself (the
    // material's market price when it proposes prices, else 0).
    virtual void replaceItemLines(const QString &item, const std::vector<VariantLine> &lines) = 0;
};

} // namespace qelvar
