/*
 * Mirrors a cargo sheet's lines in a DataSet for the body grid. Each record carries a key, stored
 * in m_keys at the same index as its sheet line; a posted or deleted record finds its line through
 * that key, and a record without a key is new. Posting sends the record through the sheet's
 * postLine and copies the derived price and amount back, while deleting removes both the sheet
 * line and its key. When the sheet changes its own lines, reload() must run to rebuild the records
 * and the keys.
 */
#include "documents/ui/cargolineset.h"

#include "documents/cargosheet.h"
#include "documents/sheeterror.h"
#include "exchange/dataset.h"

#include <algorithm>

namespace qelvar {

namespace {

// The columns of the set, in this order; `key` ties a record to its line.
enum Column { Key, Article, Colour, Size, Model, Quantity, Price, Money, Rowmark };

} // namespace

CargoLineSet::CargoLineSet(CargoSheet &sheet, QObject *parent)
    : QObject(parent), m_sheet(sheet), m_set(new DataSet(this))
{
    const DocumentKind &k = sheet.kind();
    m_set->setObjectName(QStringLiteral("tdBody"));
    // The field order must match the Column enum, because records are read and written by column
    // index.
    m_set->setFields({
        {QStringLiteral("lineKey"), ColType::Integer},
        {k.cargoField, ColType::Text, 20, k.articleCaption},
        {QStringLiteral("shCode"), ColType::Text, 10, QStringLiteral("色号")},
        {QStringLiteral("cmCode"), ColType::Text, 10, QStringLiteral("尺码")},
        {QStringLiteral("xhCode"), ColType::Text, 10, QStringLiteral("型号")},
        {k.qtyField, k.material ? ColType::Decimal : ColType::Integer, 13, QStringLiteral("数量")},
        {QStringLiteral("actPrice"), ColType::Currency, 19, QStringLiteral("单价"),
         QStringLiteral("0.00##")},
        {QStringLiteral("actMoney"), ColType::Currency, 19, QStringLiteral("金额")},
        // Taken as typed; posting the line cuts it to its 20 characters
        // (PostCargoLine), rather than refusing it and losing the text.
        {QStringLiteral("rowmark"), ColType::Text, 0, QStringLiteral("备注")},
    });
    // These hooks route every post and delete of a record to the sheet.
    m_set->setBeforePost([this](DataSet &, int row, bool) { beforePost(row); });
    m_set->setBeforeDelete([this](DataSet &, int row) { beforeDelete(row); });
    // The set stays read-only until reload() learns whether the sheet is being edited.
    m_set->setReadOnly(true);
    m_set->open();
}

CargoLineSet::~CargoLineSet() = default;

QString CargoLineSet::articleField() const
{
    return m_sheet.kind().cargoField;
}

QString CargoLineSet::quantityField() const
{
    return m_sheet.kind().qtyField;
}

const std::optional<SheetError> &CargoLineSet::lastRefusal() const
{
    return m_refusal;
}

void CargoLineSet::reload()
{
    const bool material = m_sheet.kind().material;
    m_set->setReadOnly(false);
    m_set->close();
    m_keys.clear();
    for (const CargoLine &l : m_sheet.lines()) {
        // m_nextKey is never reset, so keys start at 1 and are never reused across reloads. A
        // record with no key reads as 0 and matches no line.
        const qint64 key = ++m_nextKey;
        m_keys.push_back(key);
        // Pieces are shown in whole units: the raw value is divided by kScale, dropping any
        // fraction. Material keeps the raw value.
        const QVariant quantity = material ? QVariant(qint64(l.quantity.raw()))
                                           : QVariant(qint64(l.quantity.raw() / Decimal4::kScale));
        m_set->addRecord({key, l.article, l.shCode, l.cmCode, l.xhCode, quantity,
                          qint64(l.actPrice.raw()), qint64(l.actMoney.raw()), l.rowmark});
    }
    m_set->open();
    m_set->setReadOnly(!m_sheet.isEditing());
    m_refusal.reset();
}

CargoLine CargoLineSet::lineAt(int row) const
{
    CargoLine l;
    // A row out of range gives an empty default line instead of failing.
    if (row < 0 || row >= m_set->recordCount())
        return l;
    const auto raw = [&](int column) {
        return Decimal4::fromRaw(m_set->value(row, column).toLongLong());
    };
    l.article = m_set->value(row, Article).toString();
    l.shCode = m_set->value(row, Colour).toString();
    l.cmCode = m_set->value(row, Size).toString();
    l.xhCode = m_set->value(row, Model).toString();
    l.quantity = m_sheet.kind().material
                     ? raw(Quantity)
                     : Decimal4::fromInt(m_set->value(row, Quantity).toLongLong());
    l.actPrice = raw(Price);
    l.actMoney = raw(Money);
    l.rowmark = m_set->value(row, Rowmark).toString();
    return l;
}

int CargoLineSet::lineIndex(int row) const
{
    const qint64 key = m_set->value(row, Key).toLongLong();
    const auto at = std::find(m_keys.begin(), m_keys.end(), key);
    // The result is -1 for a record that the sheet has no line for, which is one not yet posted
    // successfully.
    return at == m_keys.end() ? -1 : int(at - m_keys.begin());
}

void CargoLineSet::writeBack(const CargoLine &line)
{
    // Only what changed is written, so an unchanged record stays unmodified.
    const auto put = [&](int column, const QVariant &value) {
        // Values are compared and written on the current row, which is the record being posted.
        if (m_set->value(m_set->currentRow(), column) != value)
            m_set->setValue(column, value);
    };
    put(Article, line.article);
    put(Colour, line.shCode);
    put(Size, line.cmCode);
    put(Model, line.xhCode);
    put(Price, qint64(line.actPrice.raw()));
    put(Money, qint64(line.actMoney.raw()));
    put(Rowmark, line.rowmark);
}

void CargoLineSet::beforePost(int row)
{
    m_refusal.reset();
    int index = lineIndex(row);
    // A record without a key is posted as a new last line of the sheet.
    const bool appending = index < 0;
    if (appending)
        index = int(m_sheet.lines().size());
    try {
        // With no basis provider set, LineBasis::Price is passed.
        m_sheet.postLine(index, lineAt(row), m_basis ? m_basis() : LineBasis::Price);
    } catch (const SheetError &e) {
        // The refusal is kept for lastRefusal() and then rethrown, so the post itself fails with
        // the same error.
        m_refusal = e;
        throw;
    }
    // The key is assigned only after the sheet accepts the line. A refused new record therefore
    // stays keyless, and its next post appends again instead of replacing another line.
    if (appending) {
        m_keys.push_back(++m_nextKey);
        m_set->setValue(Key, m_nextKey);
    }
    // The sheet's stored line holds the price or amount it derived, and these are copied back to
    // the record.
    writeBack(m_sheet.lines()[size_t(index)]);
}

void CargoLineSet::beforeDelete(int row)
{
    const int index = lineIndex(row);
    // A keyless record never reached the sheet, so there is nothing to remove.
    if (index < 0)
        return;
    m_sheet.removeLine(index);
    // Erasing at the same index keeps m_keys parallel to the sheet's lines.
    m_keys.erase(m_keys.begin() + index);
}

void CargoLineSet::quantityOrPriceLeft()
{
    if (!m_set->isEditing())
        return;
    // The derivation runs on a copy of the record's line, and the amount is written only when it
    // differs, so an unchanged record stays unmodified.
    CargoLine line = lineAt(m_set->currentRow());
    DoFieldQtyPriceChange(line);
    if (m_set->value(m_set->currentRow(), Money).toLongLong() != line.actMoney.raw())
        m_set->setValue(Money, qint64(line.actMoney.raw()));
}

void CargoLineSet::moneyLeft()
{
    // When no quantity has been typed, no price is derived from the amount.
    if (!m_set->isEditing() || m_set->isNull(m_set->currentRow(), Quantity))
        return;
    CargoLine line = lineAt(m_set->currentRow());
    DoFieldMoneyChange(line);
    if (m_set->value(m_set->currentRow(), Price).toLongLong() != line.actPrice.raw())
        m_set->setValue(Price, qint64(line.actPrice.raw()));
}

} // namespace qelvar
