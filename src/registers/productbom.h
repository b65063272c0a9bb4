#pragma once

#include "registers/variantdim.h"
#include "registers/variantlist.h"
#include "store/decimal4.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace qelvar {

class Book;

// One line of a product's bill of materials (tCPyl).
struct BomLine {
    QString clCode;
    Decimal4 amt;       // material per piece
    Decimal4 price;     // cost price typed by the clerk
    Decimal4 costMoney; // amt × price
};

// One pairing row (tDPsh, tDPcm, tDPxh) of a bill material: product value
// `cpValue` uses material value `clValue`, `aRate` being its share of the
// bill amount and `amt` that amount itself.
struct PairingRow {
    QString cpValue;
    QString clValue;
    Decimal4 amt;
    double aRate = 1.0;
};

// What pairing by name would do, or did: the values paired X→X, and the
// first product value the material lacks, where pairing stops.
struct PairByNameResult {
    QStringList paired;
    std::optional<QString> missing;
};

// A pairing to be made: product value `cpValue` uses material value
// `clValue` in dimension `dim`.
struct PairingChoice {
    VariantDim dim = VariantDim::Colour;
    QString cpValue;
    QString clValue;
};

// The outcome of an amount split.
enum class SplitOutcome {
    Applied,     // the pairing rows of the product value were replaced
    SumMismatch, // the amounts do not add up to the bill amount; nothing changed
    SingleUse    // fewer than two material values used; nothing changed
};

// The bill of materials of one product and the pairing of its colours, sizes
// and models to those of each bill material -- the rules behind the product
// register's "用料明细" page, without a window. Rule refusals throw RuleError
// with the register's own message; every change that writes more than one
// row runs in one transaction, and each change stamps the product row.
class ProductBom {
public:
    // Largest amount a decimal(8,4) bill or pairing amount holds.
    static constexpr std::int64_t kMaxAmountRaw = 99999999;

    ProductBom(Book &book, QString cpCode, QString user);

    const QString &productCode() const { return m_cpCode; }
    Book &book() const { return m_book; }

    // ------------------------------------------------------------ variants
    QStringList productValues(VariantDim dim) const;
    QStringList materialValues(const QString &clCode, VariantDim dim) const;

    // ------------------------------------------------------------ bill
    std::vector<BomLine> lines() const; // by material code
    std::optional<BomLine> line(const QString &clCode) const;
    Decimal4 costTotal() const; // the footer of the bill grid
    // amt × price, rounded half to even to four places.
    static Decimal4 Cost(Decimal4 amt, Decimal4 price);

    // Adds a bill line. An empty material code is dropped silently (false);
    // a material that is not registered throws "请先登记材料！", one already
    // on the bill "相同材料禁止重复登记！".
    bool addLine(const QString &clCode, Decimal4 amt, Decimal4 price);
    // Changes a bill line. A changed amount rescales the material's pairing
    // amounts first (see Rescaled), in the same transaction. A changed
    // material drops the pairings of the old one: their values were the old
    // material's.
    void updateLine(const QString &clCode, const BomLine &changed);
    // Adds the line or changes its amount (and its price when one is given).
    void setLine(const QString &clCode, Decimal4 amt, std::optional<Decimal4> price);
    // Removes the line together with its pairings.
    void removeLine(const QString &clCode);

    // The amount a pairing row gets when the bill amount goes from `oldAmt`
    // (nullopt when it was missing) to `newAmt`: from zero or missing every
    // row takes the new amount; otherwise a one-to-one row (its amount equal
    // to the old bill amount) takes the new amount and a split row keeps its
    // proportion, new × amt ÷ old rounded half to even.
    static Decimal4 Rescaled(Decimal4 pairAmt, std::optional<Decimal4> oldAmt, Decimal4 newAmt);

    // ------------------------------------------------------------ pairings
    std::vector<PairingRow> pairings(const QString &clCode, VariantDim dim) const;

    // The checks before a new pairing row is offered: the product and the
    // material must both have values in the dimension (the 不分色 / 唯一色
    // messages). Throws RuleError.
    void checkPairingInsert(const QString &clCode, VariantDim dim) const;
    // Saves a pairing row after the register's checks, in their order: bill
    // amount not zero ("用量不可为零！"); both values empty: dropped silently
    // (false); the product value one of the product's ("该产品无此色号！",
    // field cpSH ...) and the material value one of the material's
    // ("该材料无此色号！", field clSH ...). A new row takes the bill amount
    // and share 1; `replacing` names the row being edited, which keeps its
    // amount and share. Duplicates throw "禁止重复登记！".
    bool savePairing(const QString &clCode, VariantDim dim, const QString &cpValue,
                     const QString &clValue,
                     const std::optional<std::pair<QString, QString>> &replacing = {});
    // Adds several new pairing rows at once, all or none, with the checks of
    // savePairing; returns how many were saved (blank ones are dropped).
    int addPairings(const QString &clCode, const std::vector<PairingChoice> &choices);
    void removePairing(const QString &clCode, VariantDim dim, const QString &cpValue,
                       const QString &clValue);

    // Pairing by name: every product value X, in value order, without a row
    // (X, X) gets one; the first X the material does not have stops it.
    // planPairByName only reads; pairByName writes the pairs before the stop
    // in one transaction and reports the stop so that the window can open
    // the row with the material value cleared and show "该材料无此色号！".
    PairByNameResult planPairByName(const QString &clCode, VariantDim dim) const;
    PairByNameResult pairByName(const QString &clCode, VariantDim dim);

    // The refusals before the amount-split dialog opens for a product value:
    // a bill line with that material, the product value being one of the
    // product's, and the material having at least two values in the
    // dimension ("该材料没有多种色号，…"). Throws RuleError.
    void checkSplit(const QString &clCode, VariantDim dim, const QString &cpValue) const;
    // Splits the bill amount of `clCode` for product value `cpValue` over
    // material values. Amounts must add up to the bill amount exactly; with
    // fewer than two amounts above zero nothing changes (a single value is a
    // one-to-one pairing). Otherwise the pairing rows of the product value
    // are replaced, in one transaction, by one row per used material value
    // with its amount and share amount ÷ bill amount.
    SplitOutcome splitAmount(const QString &clCode, VariantDim dim, const QString &cpValue,
                             const std::vector<std::pair<QString, Decimal4>> &amounts);

private:
    BomLine requireLine(const QString &clCode) const;
    void checkAmountRange(Decimal4 amt) const;
    void rescalePairings(const QString &clCode, std::optional<Decimal4> oldAmt, Decimal4 newAmt);
    void deletePairings(const QString &clCode);
    // The save checks of a pairing row; false when it is to be dropped.
    bool checkPairing(const BomLine &bill, VariantDim dim, const QString &cpValue,
                      const QString &clValue) const;
    void insertPairing(const QString &clCode, VariantDim dim, const QString &cpValue,
                       const QString &clValue, Decimal4 amt, double aRate);
    void stamp();

    Book &m_book;
    QString m_cpCode;
    QString m_user;
    VariantList m_products;
    VariantList m_materials;
};

} // namespace qelvar
