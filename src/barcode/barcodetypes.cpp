/*
 * Maps each barcode symbology ordinal to its printed name, its enumerator spelling and whether it
 * takes digits only, through one table indexed by the enum value. BarcodeTypeName and
 * IsNumericBarcodeType range-check the ordinal and then index the table. BarcodeTypeFromName walks
 * the table in order, comparing a normalised input against several normalised spellings of each
 * row.
 */
#include "barcode/barcodetypes.h"

#include <QStringList>
#include <array>

namespace qelvar {

namespace {

struct TypeInfo {
    const char *name;       // shown with bcoTyp
    const char *enumerator; // the enumerator's own spelling, accepted as a name too
    bool numeric;
};

// Row i describes enumerator i; every lookup uses the ordinal as the index, so the rows must
// follow the enum's order.
constexpr std::array<TypeInfo, BarcodeTypeCount> Types = {{
    {"2_5_interleaved", "bcCode_2_5_interleaved", true},
    {"2_5_industrial", "bcCode_2_5_industrial", true},
    {"2_5_matrix", "bcCode_2_5_matrix", true},
    {"Code39", "bcCode39", false},
    {"Code39 Extended", "bcCode39Extended", false},
    {"Code128A", "bcCode128A", false},
    {"Code128B", "bcCode128B", false},
    {"Code128C", "bcCode128C", true},
    {"Code93", "bcCode93", false},
    {"Code93 Extended", "bcCode93Extended", false},
    {"MSI", "bcCodeMSI", true},
    {"PostNet", "bcCodePostNet", true},
    {"Codebar", "bcCodeCodabar", false},
    {"EAN8", "bcCodeEAN8", true},
    {"EAN13", "bcCodeEAN13", true},
    {"UPC_A", "bcCodeUPC_A", true},
    {"UPC_E0", "bcCodeUPC_E0", true},
    {"UPC_E1", "bcCodeUPC_E1", true},
    {"UPC Supp2", "bcCodeUPC_Supp2", true},
    {"UPC Supp5", "bcCodeUPC_Supp5", true},
    {"EAN128A", "bcCodeEAN128A", false},
    {"EAN128B", "bcCodeEAN128B", false},
    {"EAN128C", "bcCodeEAN128C", true},
}};

bool InRange(TBarcodeType typ)
{
    return typ >= 0 && typ < BarcodeTypeCount;
}

// "Code39 Extended" becomes "code39extended" and "bcCode39Extended" becomes "bccode39extended", so
// the two can be compared directly.
QString Normalised(QString name)
{
    name = name.toLower();
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('_'));
    name.remove(QLatin1Char('-'));
    return name;
}

} // namespace

QString BarcodeTypeName(TBarcodeType typ)
{
    return InRange(typ) ? QString::fromLatin1(Types[typ].name) : QString();
}

bool IsNumericBarcodeType(TBarcodeType typ)
{
    return InRange(typ) && Types[typ].numeric;
}

bool BarcodeTypeFromName(const QString &name, TBarcodeType *typ)
{
    const QString wanted = Normalised(name);
    // An input made only of spaces, "_" and "-" normalises to empty and matches nothing.
    if (wanted.isEmpty())
        return false;
    for (int i = 0; i < BarcodeTypeCount; ++i) {
        const QString enumerator = Normalised(QString::fromLatin1(Types[i].enumerator));
        // "bcCode39" is also known as "Code39", "bcCodeCodabar" as "Codabar".
        QStringList accepted = {Normalised(QString::fromLatin1(Types[i].name)), enumerator,
                                enumerator.mid(2)};
        // This applies only when a letter follows "bccode": "bccodeean13" also yields "ean13",
        // while "bccode25matrix" adds nothing.
        if (enumerator.startsWith(QLatin1String("bccode")) && enumerator.size() > 6 &&
            enumerator.at(6).isLetter())
            accepted.append(enumerator.mid(6));
        // The first matching row in table order wins.
        if (accepted.contains(wanted)) {
            *typ = static_cast<TBarcodeType>(i);
            return true;
        }
    }
    return false;
}

} // namespace qelvar
