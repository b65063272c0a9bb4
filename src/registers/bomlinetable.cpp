/*
 * Binds a five-column DataSet to a ProductBom so that grid edits of one product's bill reach the
 * book. The dataset's post and delete hooks call addLine, updateLine or removeLine. A refusal
 * either cancels the row or throws RegisterAbandoned to keep it open. open() fills the set from
 * the bill's lines; columnExit and postPending decide when a post happens. The flags m_refused,
 * m_rowLeaving, m_original and m_justSaved carry state between the hooks, the stateChanged slot
 * and the callers, and saved is emitted only once the set is back in Browse.
 */
#include "registers/bomlinetable.h"

#include "registers/registerservice.h"
#include "registers/ruleerror.h"

namespace qelvar {

BomLineTable::BomLineTable(Book &book, QString user, QObject *parent)
    : QObject(parent), m_book(book), m_user(std::move(user))
{
    // Amount, price and cost are held in the cells as raw Decimal4 integers: open() and beforePost
    // write them that way, and decimalAt reads them back.
    m_set.setFields(
        {DataField{QStringLiteral("cpCode"), ColType::Text, 20, QStringLiteral("产品号")},
         DataField{QStringLiteral("clCode"), ColType::Text, 20, QStringLiteral("材料号")},
         DataField{QStringLiteral("amt"), ColType::Decimal, 8, QStringLiteral("用量")},
         DataField{QStringLiteral("price"), ColType::Currency, 19, QStringLiteral("成本市价")},
         DataField{QStringLiteral("costMoney"), ColType::Currency, 19, QStringLiteral("成本金额"),
                   QStringLiteral("0.00")}});
    m_set.setBeforePost(
        [this](DataSet &set, int row, bool inserting) { beforePost(set, row, inserting); });
    m_set.setBeforeDelete([this](DataSet &set, int row) { beforeDelete(set, row); });
    m_set.setOnNewRecord([this](DataSet &set, int row) { onNewRecord(set, row); });
    // onStateChanged records the material when an edit starts and emits saved after a post
    // completes.
    connect(&m_set, &DataSet::stateChanged, this, &BomLineTable::onStateChanged);
    // A line on its way out (a cancelled new one) may be posted by a view
    // that moves its cursor off it while it goes; it is not saved then.
    connect(&m_set, &DataSet::rowAboutToBeRemoved, this, [this] { m_rowLeaving = true; });
    // m_rowLeaving is true only between these two signals, and beforePost leaves the book alone
    // while it is set.
    connect(&m_set, &DataSet::rowRemoved, this, [this] { m_rowLeaving = false; });
}

BomLineTable::~BomLineTable() = default;

void BomLineTable::setEditable(bool editable)
{
    m_editable = editable;
    m_set.setReadOnly(!editable);
}

QString BomLineTable::productCode() const
{
    return m_bom ? m_bom->productCode() : QString();
}

void BomLineTable::open(const QString &cpCode)
{
    m_set.close();
    // Pairing lists opened on the rules of this product keep them.
    if (!m_bom || m_bom->productCode() != cpCode)
        m_bom = std::make_unique<ProductBom>(m_book, cpCode, m_user);
    for (const BomLine &line : m_bom->lines())
        m_set.addRecord({cpCode, line.clCode, qint64(line.amt.raw()), qint64(line.price.raw()),
                         qint64(line.costMoney.raw())});
    m_set.open();
    // The reopened set would otherwise not follow m_editable, so the edit right is applied again
    // after every open.
    m_set.setReadOnly(!m_editable);
}

void BomLineTable::close()
{
    m_set.close();
    m_bom.reset();
}

void BomLineTable::reload()
{
    if (!m_bom)
        return;
    // Taken before open(), which closes the set and loses the cursor. If no reread row has this
    // material, the cursor stays wherever open() put it.
    const QString keep = currentMaterial();
    open(m_bom->productCode());
    for (int row = 0; row < m_set.recordCount(); ++row) {
        if (m_set.value(row, FClCode).toString() == keep) {
            m_set.setCurrentRow(row);
            break;
        }
    }
}

QString BomLineTable::currentMaterial() const
{
    const int row = m_set.currentRow();
    // An inserted line is not in the book yet, so it has no stored material.
    if (row < 0 || m_set.state() == DataSet::State::Insert)
        return {};
    // While a line is edited its stored material is the one it began with.
    if (m_set.state() == DataSet::State::Edit)
        return m_original.trimmed();
    return m_set.value(row, FClCode).toString().trimmed();
}

Decimal4 BomLineTable::currentAmount() const
{
    const int row = m_set.currentRow();
    return row < 0 ? Decimal4() : decimalAt(row, FAmt);
}

Decimal4 BomLineTable::decimalAt(int row, int field) const
{
    const QVariant v = m_set.value(row, field);
    // An empty cell reads as zero, so an untouched amount or price costs nothing.
    return v.isValid() ? Decimal4::fromRaw(v.toLongLong()) : Decimal4();
}

void BomLineTable::followCost()
{
    const int row = m_set.currentRow();
    // Works on the current row and writes to it, so the set must be editing; columnExit checks
    // this before calling.
    const Decimal4 cost = ProductBom::Cost(decimalAt(row, FAmt), decimalAt(row, FPrice));
    // A write happens only when the cost differs or is null, which avoids a needless change to an
    // unchanged line.
    if (decimalAt(row, FCostMoney) != cost || m_set.isNull(row, FCostMoney))
        m_set.setValue(FCostMoney, qint64(cost.raw()));
}

bool BomLineTable::columnExit(int field)
{
    if (!m_set.isEditing() || m_set.currentRow() < 0)
        return false;
    followCost();
    const bool inserting = m_set.state() == DataSet::State::Insert;
    const bool hasMaterial =
        !m_set.value(m_set.currentRow(), FClCode).toString().trimmed().isEmpty();
    // A new line is posted as soon as it has a material. A stored line is posted only when its
    // amount cell is left. For example, leaving the price cell of a stored line returns false and
    // the line stays in edit.
    if ((inserting && hasMaterial) || (!inserting && field == FAmt)) {
        const QString saving = m_set.value(m_set.currentRow(), FClCode).toString();
        // Success also needs the cursor to still be on the saved material. A refused insert is
        // cancelled and leaves, so currentMaterial no longer matches.
        return postPending() && currentMaterial() == saving.trimmed();
    }
    return false;
}

bool BomLineTable::postPending()
{
    if (!m_set.isEditing())
        return true;
    // beforePost sets the flag when it cancels a row instead of throwing, so this return value is
    // how that refusal reaches the caller.
    m_refused = false;
    try {
        m_set.post();
    } catch (const StoreError &) {
        // A StoreError drops the pending edit and reports failure.
        m_set.cancel();
        return false;
    }
    return !m_refused;
}

void BomLineTable::onNewRecord(DataSet &set, int)
{
    set.setValue(FCpCode, productCode());
}

void BomLineTable::onStateChanged(DataSet::State state)
{
    if (state == DataSet::State::Edit && m_set.currentRow() >= 0)
        m_original = m_set.value(m_set.currentRow(), FClCode).toString();
    if (state == DataSet::State::Browse && !m_justSaved.isEmpty()) {
        // Copied and cleared before emitting, so a slot that posts again starts from an empty
        // m_justSaved.
        const QString saved = m_justSaved;
        m_justSaved.clear();
        Q_EMIT this->saved(saved);
    }
}

void BomLineTable::beforePost(DataSet &set, int row, bool inserting)
{
    // With no product open, or while a row is being removed, the post goes ahead without touching
    // the book.
    if (m_rowLeaving || !m_bom)
        return;
    const QString clCode = set.value(row, FClCode).toString().trimmed();
    if (clCode.isEmpty()) {
        // A line without its material is no line: it goes without a word
        // (an edited one gets its material back).
        m_refused = true;
        set.cancel();
        return;
    }
    const Decimal4 amt = decimalAt(row, FAmt);
    const Decimal4 price = decimalAt(row, FPrice);
    try {
        if (inserting)
            m_bom->addLine(clCode, amt, price);
        else
            m_bom->updateLine(m_original.trimmed(), BomLine{clCode, amt, price, {}});
    } catch (const RuleError &e) {
        Q_EMIT refused(e.message());
        if (e.field() == QLatin1String("clCode")) {
            // A material twice, or one not registered: the line goes.
            m_refused = true;
            set.cancel();
            return;
        }
        // The line stays open for the amount to be put right.
        throw RegisterAbandoned();
    }
    // The row gets back the trimmed material and a freshly computed cost, the same values that
    // were passed to the book.
    const Decimal4 cost = ProductBom::Cost(amt, price);
    set.setValue(FCpCode, productCode());
    set.setValue(FClCode, clCode);
    set.setValue(FAmt, qint64(amt.raw()));
    set.setValue(FPrice, qint64(price.raw()));
    set.setValue(FCostMoney, qint64(cost.raw()));
    // A later edit of the same line then targets the saved material. m_justSaved waits for the
    // Browse state in onStateChanged.
    m_original = clCode;
    m_justSaved = clCode;
}

void BomLineTable::beforeDelete(DataSet &set, int row)
{
    if (!m_bom)
        return;
    const QString clCode = set.value(row, FClCode).toString();
    // An unset question lets the delete proceed. A No throws RegisterAbandoned before removeLine
    // runs.
    if (m_askDelete && !m_askDelete(clCode))
        throw RegisterAbandoned();
    m_bom->removeLine(clCode);
}

} // namespace qelvar
