#pragma once

#include "registers/registerdef.h"

#include <array>

namespace qelvar {

// The definitions of the product and order registers, as data, the way the
// register catalog keeps the others: fields, captions, widths, statements,
// help texts and detail panels. The product register takes the three
// product class captions of the book's settings.
class ProductOrderDefs {
public:
    using ClassCaptionList = std::array<QString, 3>;

    static RegisterDef products(const ClassCaptionList &productClasses);
    static RegisterDef orders();
};

} // namespace qelvar
