#pragma once

#include "registers/productbom.h"
#include "registers/variantdim.h"
#include "store/decimal4.h"

#include <QString>
#include <QStringList>

namespace qelvar {

// The amount-split dialog TFrmModCpClCord without its widgets: one product
// value (one) over every value of a bill material (many), each given an
// amount; the amounts must add up to the bill amount. Built from a pairing
// row; the constructor makes the refusals that keep the dialog closed.
class AmountSplit {
public:
    // Throws RuleError when the split is not possible (see
    // ProductBom::checkSplit).
    AmountSplit(ProductBom &bom, const QString &clCode, VariantDim dim, const QString &cpValue);

    // Texts of the dialog.
    QString caption() const;   // "产品色号(一):材料色号(多) 用量分配"
    QString helpText() const;  // "材料色号全部列出，用不到的填0"
    QString totalText() const; // "总用量：1.2"
    QString sumText() const;   // the current sum, "#.####"
    QString sumMismatchMessage() const;
    const QString &productValue() const { return m_cpValue; }
    Decimal4 total() const { return m_total; }

    // One row per material value, every amount starting at "0".
    int rowCount() const { return int(m_values.size()); }
    const QString &materialValue(int row) const { return m_values.at(row); }
    const QString &amountText(int row) const { return m_amounts.at(row); }
    // Keys the amount cells take: digits, the full stop and Backspace.
    static bool AcceptsChar(QChar c);
    // The clerk leaves a cell: an amount that is not a number or is
    // negative is put back to "0" and the move refused (false); otherwise
    // the text stays and the sum follows.
    bool setAmountText(int row, const QString &text);
    Decimal4 sum() const;

    // "确定": Applied closes the dialog with OK, SingleUse closes it with
    // Cancel, SumMismatch keeps it open (show sumMismatchMessage()).
    SplitOutcome accept();

private:
    ProductBom &m_bom;
    QString m_clCode;
    VariantDim m_dim;
    QString m_cpValue;
    Decimal4 m_total;
    QStringList m_values;
    QStringList m_amounts;
};

} // namespace qelvar
