#pragma once

#include "registers/registerdef.h"

#include <array>

namespace qelvar {

// The definitions of the register windows: fields, captions, widths,
// statements, help texts and detail panels, as data. The material register
// takes the three material class captions of the book's settings.
class RegisterCatalog {
public:
    using ClassCaptionList = std::array<QString, 3>;

    static RegisterDef warehouses();
    static RegisterDef employees();
    static RegisterDef suppliers();
    static RegisterDef customers();
    static RegisterDef materials(const ClassCaptionList &materialClasses);

    // The definition of a register table ("tCL"...); throws StoreError for a
    // table this catalog does not know.
    static RegisterDef byTable(const QString &table, const ClassCaptionList &materialClasses);
    static QStringList tables();

    // Caption of a class column: the setting, or a plain fallback when the
    // setting is empty (a column title must never be empty).
    static QString classCaption(const ClassCaptionList &captions, int index);
};

} // namespace qelvar
