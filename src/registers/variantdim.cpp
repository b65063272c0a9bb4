/*
 * Maps each variant dimension to the name parts and captions derived from it. The two-letter
 * suffix builds the code column, the pairing table, and the upper-cased product and material
 * columns. Two more lookups give the full and short captions.
 */
#include "registers/variantdim.h"

namespace qelvar {

QString DimSuffix(VariantDim dim)
{
    switch (dim) {
    case VariantDim::Colour:
        return QStringLiteral("sh");
    case VariantDim::Size:
        return QStringLiteral("cm");
    case VariantDim::Model:
        break;
    }
    // Model, and any value outside the three enumerators, falls through the switch to the model
    // suffix; DimWord and DimShortWord end the same way.
    return QStringLiteral("xh");
}

QString DimCodeColumn(VariantDim dim)
{
    return DimSuffix(dim) + QStringLiteral("Code");
}

QString DimPairingTable(VariantDim dim)
{
    return QStringLiteral("tDP") + DimSuffix(dim);
}

QString DimProductColumn(VariantDim dim)
{
    return QStringLiteral("cp") + DimSuffix(dim).toUpper();
}

QString DimMaterialColumn(VariantDim dim)
{
    return QStringLiteral("cl") + DimSuffix(dim).toUpper();
}

QString DimWord(VariantDim dim)
{
    switch (dim) {
    case VariantDim::Colour:
        return QStringLiteral("色号");
    case VariantDim::Size:
        return QStringLiteral("尺码");
    case VariantDim::Model:
        break;
    }
    return QStringLiteral("型号");
}

QString DimShortWord(VariantDim dim)
{
    switch (dim) {
    case VariantDim::Colour:
        return QStringLiteral("色");
    case VariantDim::Size:
        return QStringLiteral("码");
    case VariantDim::Model:
        break;
    }
    return QStringLiteral("型");
}

} // namespace qelvar
