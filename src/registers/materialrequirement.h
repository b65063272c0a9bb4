#pragma once

#include "store/decimal4.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qelvar {

class Book;

// One contribution to the requirement: an order line of product `cpCode`
// times one bill material, for one combination of the paired material
// values. Dimensions without pairing rows for the line's value contribute
// an empty value and no factor.
struct RequirementPart {
    QString cpCode;
    QString clCode;
    QString shCode;
    QString cmCode;
    QString xhCode;
    double multiRate = 1.0; // product of the pairing shares used
    Decimal4 clAmt;         // bill amount per piece
    int cpQty = 0;          // the line's quantity
    double resultAmt = 0.0; // cpQty × clAmt × multiRate
};

// One row of the order's material list (tDDyl).
struct RequirementRow {
    QString clCode;
    QString shCode;
    QString cmCode;
    QString xhCode;
    double amt = 0.0;   // not rounded
    Decimal4 price;     // the material's market price, 0 when no longer registered
    Decimal4 costMoney; // amt × price
};

// A material's total over its variants, per price (the "用料清单" summary).
struct RequirementMaterial {
    QString clCode;
    double amt = 0.0;
    Decimal4 price;
    Decimal4 costMoney;
};

// The material requirement of one order ("刷新重算用料"): for every goods
// line and every material of the product's bill, the line's quantity × the
// bill amount, spread over the paired material values of each dimension
// (the cross product of the pairing rows, each weighted by the product of
// their shares), summed per material and variant, priced from the material
// register. Computed in memory from four reads, so it grows with lines ×
// materials and not with statements; stored by replacing the order's tDDyl
// rows in one transaction, so a failure leaves the previous list in place.
class MaterialRequirement {
public:
    // Called after each goods line, for a progress dialog.
    using Progress = std::function<void(qsizetype done, qsizetype total)>;

    MaterialRequirement(Book &book, QString ddCode);

    const QString &orderCode() const { return m_ddCode; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The contributions, by product, material, line.
    std::vector<RequirementPart> parts() const;
    // The material list the order would get now, by material and variant.
    std::vector<RequirementRow> compute() const;
    // Computes and stores the list; throws RuleError for an order that is
    // not registered. Returns the stored rows.
    std::vector<RequirementRow> recompute();

    // The stored list, by material, colour, size, model.
    std::vector<RequirementRow> rows() const;
    // The stored rows of one material (the right-hand grid).
    std::vector<RequirementRow> materialRows(const QString &clCode) const;
    // The stored list summed per material and price (the left-hand grid).
    std::vector<RequirementMaterial> materials() const;

    // "导出用料清单": the column titles of the export and the texts of one
    // row under them (amounts in full, money with its four places).
    static QStringList ExportHeaders();
    static QStringList ExportTexts(const RequirementRow &row);

private:
    std::vector<RequirementPart> collectParts() const;
    static std::vector<RequirementRow> sumParts(const std::vector<RequirementPart> &parts);
    void price(std::vector<RequirementRow> &rows) const;
    std::vector<RequirementRow> readRows(const QString &sql, const QVariantList &binds) const;

    Book &m_book;
    QString m_ddCode;
    Progress m_progress;
};

} // namespace qelvar
