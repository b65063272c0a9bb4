/*
 * Holds the state of the amount-split dialog without its widgets. The constructor has ProductBom
 * check the split, then reads the bill amount and the material values, and gives every row the
 * amount text "0". Edits go through setAmountText, which keeps only non-negative numbers. sum()
 * adds the texts up again for the sum shown and for the mismatch message. accept() pairs each
 * material value with its parsed amount and passes the list to ProductBom::splitAmount, whose
 * outcome decides what the dialog does.
 */
#include "registers/amountsplit.h"

namespace qelvar {

namespace {
const QString kAmountPattern = QStringLiteral("#.####");
}

AmountSplit::AmountSplit(ProductBom &bom, const QString &clCode, VariantDim dim,
                         const QString &cpValue)
    : m_bom(bom), m_clCode(clCode), m_dim(dim), m_cpValue(cpValue)
{
    // The check runs before any member below is read, so a refused split throws before the dialog
    // has any rows.
    m_bom.checkSplit(clCode, dim, cpValue);
    m_total = m_bom.line(clCode)->amt;
    m_values = m_bom.materialValues(clCode, dim);
    // m_amounts gets one entry per entry of m_values; sum() and accept() rely on the two lists
    // being the same length.
    for (int i = 0; i < m_values.size(); ++i)
        m_amounts << QStringLiteral("0");
}

QString AmountSplit::caption() const
{
    return QStringLiteral("产品%1(一):材料%1(多) 用量分配").arg(DimWord(m_dim));
}

QString AmountSplit::helpText() const
{
    return QStringLiteral("材料%1全部列出，用不到的填0").arg(DimWord(m_dim));
}

QString AmountSplit::totalText() const
{
    return QStringLiteral("总用量：") + m_total.format(kAmountPattern);
}

QString AmountSplit::sumText() const
{
    return sum().format(kAmountPattern);
}

QString AmountSplit::sumMismatchMessage() const
{
    return QStringLiteral("分配的用量合计 %1 与总用量 %2 不相等，请重新分配！")
        .arg(sum().toText(), m_total.toText());
}

bool AmountSplit::AcceptsChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.') || c == QChar(0x08);
}

bool AmountSplit::setAmountText(int row, const QString &text)
{
    const std::optional<Decimal4> value = Decimal4::parse(text);
    if (!value || value->isNegative()) {
        m_amounts[row] = QStringLiteral("0");
        return false;
    }
    m_amounts[row] = text.trimmed();
    return true;
}

Decimal4 AmountSplit::sum() const
{
    Decimal4 s;
    for (const QString &text : m_amounts)
        s += Decimal4::parse(text).value_or(Decimal4());
    return s;
}

SplitOutcome AmountSplit::accept()
{
    std::vector<std::pair<QString, Decimal4>> amounts;
    for (int i = 0; i < m_values.size(); ++i)
        amounts.emplace_back(m_values.at(i), Decimal4::parse(m_amounts.at(i)).value_or(Decimal4()));
    return m_bom.splitAmount(m_clCode, m_dim, m_cpValue, amounts);
}

} // namespace qelvar
