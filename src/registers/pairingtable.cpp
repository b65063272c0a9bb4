/*
 * Edits the pairings of one bill material in one dimension through a DataSet grid, routing each
 * insert, save and delete to ProductBom, which does the checking and writing. open fills the rows
 * and the product and material pick lists; the DataSet hooks onNewRecord, beforePost and
 * beforeDelete then forward edits to m_bom. A RuleError from ProductBom is emitted as refused.
 * Depending on the case, the row is then cancelled (m_refused tells postPending it went) or
 * RegisterAbandoned is thrown to keep the row open. m_originalCp/m_originalCl hold the values a
 * row had when editing began, so a save can name the stored row it replaces. m_bom does not own
 * the bill; open sets it and close clears it.
 */
#include "registers/pairingtable.h"

#include "registers/registerservice.h"
#include "registers/ruleerror.h"

#include <algorithm>

namespace qelvar {

PairingTable::PairingTable(VariantDim dim, QObject *parent) : QObject(parent), m_dim(dim)
{
    // The value columns take any length: values are cut to 10 on save.
    m_set.setFields(
        {DataField{QStringLiteral("cpCode"), ColType::Text, 20, QStringLiteral("产品号")},
         DataField{QStringLiteral("clCode"), ColType::Text, 20, QStringLiteral("材料号")},
         DataField{DimProductColumn(dim), ColType::Text, 0, QStringLiteral("产品") + DimWord(dim)},
         DataField{DimMaterialColumn(dim), ColType::Text, 0, QStringLiteral("材料") + DimWord(dim)},
         DataField{QStringLiteral("amt"), ColType::Decimal, 8, QStringLiteral("用量")},
         DataField{QStringLiteral("aRate"), ColType::Double, 0, QStringLiteral("比例")}});
    m_set.setBeforePost(
        [this](DataSet &set, int row, bool inserting) { beforePost(set, row, inserting); });
    m_set.setBeforeDelete([this](DataSet &set, int row) { beforeDelete(set, row); });
    m_set.setOnNewRecord([this](DataSet &set, int row) { onNewRecord(set, row); });
    connect(&m_set, &DataSet::stateChanged, this, &PairingTable::onStateChanged);
    // While a row is being removed, m_rowLeaving makes beforePost skip its checks and writes.
    connect(&m_set, &DataSet::rowAboutToBeRemoved, this, [this] { m_rowLeaving = true; });
    connect(&m_set, &DataSet::rowRemoved, this, [this] { m_rowLeaving = false; });
}

void PairingTable::setEditable(bool editable)
{
    m_editable = editable;
    // Read-only mirrors the flag, so a non-editable table also refuses edits at the DataSet level.
    m_set.setReadOnly(!editable);
}

void PairingTable::open(ProductBom &bom, const QString &clCode)
{
    // The set is closed before it is refilled; m_bom is only borrowed and must outlive the open
    // table.
    m_set.close();
    m_bom = &bom;
    m_clCode = clCode;
    m_productValues = bom.productValues(m_dim);
    m_materialValues = bom.materialValues(clCode, m_dim);
    for (const PairingRow &row : bom.pairings(clCode, m_dim))
        m_set.addRecord({bom.productCode(), clCode, row.cpValue, row.clValue, qint64(row.amt.raw()),
                         row.aRate});
    m_set.open();
    // Read-only is set again after reopening, so the editable flag also holds for the fresh rows.
    m_set.setReadOnly(!m_editable);
}

void PairingTable::close()
{
    m_set.close();
    m_bom = nullptr;
    m_clCode.clear();
    m_productValues.clear();
    m_materialValues.clear();
}

void PairingTable::reload()
{
    if (!m_bom)
        return;
    // The current row is remembered, and a pending edit is cancelled rather than saved before the
    // set is reopened.
    const int row = m_set.currentRow();
    if (m_set.isEditing())
        m_set.cancel();
    // The pick lists stay as they were filled.
    const QStringList products = m_productValues;
    const QStringList materials = m_materialValues;
    open(*m_bom, m_clCode);
    m_productValues = products;
    m_materialValues = materials;
    if (m_set.recordCount() > 0)
        m_set.setCurrentRow(std::clamp(row, 0, m_set.recordCount() - 1));
}

QString PairingTable::currentProductValue() const
{
    const int row = m_set.currentRow();
    // Gives an empty string when there is no current row.
    return row < 0 ? QString() : m_set.value(row, FCpValue).toString();
}

QString PairingTable::materialLacksMessage() const
{
    return QStringLiteral("该材料无此%1！").arg(DimWord(m_dim));
}

bool PairingTable::postPending()
{
    // Nothing pending counts as success.
    if (!m_set.isEditing())
        return true;
    // Cleared so that only this post's beforePost can mark the row as dropped.
    m_refused = false;
    try {
        m_set.post();
    } catch (const StoreError &) {
        // A store failure drops the pending row instead of leaving it half-saved.
        m_set.cancel();
        return false;
    }
    // False when beforePost cancelled the row, as for a duplicate or a row with both values empty.
    return !m_refused;
}

PairByNameResult PairingTable::pairByName()
{
    // A closed or read-only table returns an empty result and writes nothing.
    if (!m_bom || !m_editable)
        return {};
    if (m_set.isEditing()) {
        const int row = m_set.currentRow();
        // A pending row whose value is not in a pick list is cancelled silently, since saving it
        // would only raise a refusal. Otherwise it is saved, and pairing stops if that save fails.
        if (!m_productValues.contains(m_set.value(row, FCpValue).toString()) ||
            !m_materialValues.contains(m_set.value(row, FClValue).toString()))
            m_set.cancel();
        else if (!postPending())
            return {};
    }
    PairByNameResult result;
    try {
        // The plan is checked before anything is inserted, so a RuleError here leaves the pairings
        // unchanged.
        result = m_bom->pairByName(m_clCode, m_dim);
    } catch (const RuleError &e) {
        Q_EMIT refused(e.message());
        return {};
    }
    // Reloads to show the inserted rows. This must come before append, because reload reopens the
    // set.
    reload();
    if (result.missing) {
        // The row the clerk would have been typing: its material value is
        // the one to choose.
        m_set.append();
        m_set.setValue(FCpValue, *result.missing);
        m_set.setValue(FClValue, QString());
        Q_EMIT refused(materialLacksMessage());
    }
    return result;
}

PairingTable::SplitStart PairingTable::splitStart(QString *message) const
{
    // The checks go in order: a current row, then its product value, then its material value, then
    // ProductBom's split rules.
    const int row = m_set.currentRow();
    if (!m_bom || row < 0)
        return SplitStart::ChooseProduct;
    const QString cpValue = m_set.value(row, FCpValue).toString();
    if (cpValue.isEmpty())
        return SplitStart::ChooseProduct;
    if (m_set.value(row, FClValue).toString().isEmpty())
        return SplitStart::ChooseMaterial;
    try {
        m_bom->checkSplit(m_clCode, m_dim, cpValue);
    } catch (const RuleError &e) {
        // The message pointer may be null when the caller only wants the outcome.
        if (message)
            *message = e.message();
        return SplitStart::Refused;
    }
    return SplitStart::Ready;
}

void PairingTable::onNewRecord(DataSet &set, int)
{
    // Without a bill the new row is left blank.
    if (!m_bom)
        return;
    try {
        m_bom->checkPairingInsert(m_clCode, m_dim);
    } catch (const RuleError &e) {
        // A product or material without values in this dimension cannot be
        // paired in it: the new row is given up at once.
        set.cancel();
        Q_EMIT refused(e.message());
        throw RegisterAbandoned();
    }
    // A new row starts with the material's bill amount, or 0 when the material is not on the bill,
    // and a ratio of 1.0, matching what insertPairing writes.
    const std::optional<BomLine> bill = m_bom->line(m_clCode);
    set.setValue(FCpCode, m_bom->productCode());
    set.setValue(FClCode, m_clCode);
    set.setValue(FAmt, qint64(bill ? bill->amt.raw() : 0));
    set.setValue(FARate, 1.0);
}

void PairingTable::onStateChanged(DataSet::State state)
{
    // Captures the stored values when editing begins, so that beforePost can find the stored row
    // after the clerk has changed them.
    if (state == DataSet::State::Edit && m_set.currentRow() >= 0) {
        m_originalCp = m_set.value(m_set.currentRow(), FCpValue).toString();
        m_originalCl = m_set.value(m_set.currentRow(), FClValue).toString();
    }
}

void PairingTable::beforePost(DataSet &set, int row, bool inserting)
{
    // Removal and closed tables bypass the checks entirely.
    if (m_rowLeaving || !m_bom)
        return;
    const QString cpValue = set.value(row, FCpValue).toString();
    const QString clValue = set.value(row, FClValue).toString();
    std::optional<std::pair<QString, QString>> replacing;
    // An insert passes no replacing pair, so savePairing inserts rather than updates.
    if (!inserting)
        replacing = std::make_pair(m_originalCp, m_originalCl);
    bool kept = false;
    try {
        kept = m_bom->savePairing(m_clCode, m_dim, cpValue, clValue, replacing);
    } catch (const RuleError &e) {
        Q_EMIT refused(e.message());
        // A refusal tied to a value column clears that value and keeps the row open. A duplicate
        // cancels the row and sets m_refused. Any other refusal keeps the row open unchanged.
        if (e.field() == DimProductColumn(m_dim) || e.field() == DimMaterialColumn(m_dim)) {
            // The value is cleared for another choice; the row stays open.
            set.setValue(e.field() == DimProductColumn(m_dim) ? FCpValue : FClValue, QString());
            throw RegisterAbandoned();
        }
        // A duplicate is recognised by its message text.
        if (e.message().contains(QStringLiteral("重复"))) {
            m_refused = true;
            set.cancel();
            return;
        }
        throw RegisterAbandoned();
    }
    if (!kept) {
        // Both values empty: the row goes without a word.
        m_refused = true;
        set.cancel();
        return;
    }
    // The cut values are written back, so the grid shows what was stored. The originals are
    // updated too, so a later edit of this row replaces the stored row.
    set.setValue(FCpCode, m_bom->productCode());
    set.setValue(FClCode, m_clCode);
    set.setValue(FCpValue, VariantList::CutValue(cpValue));
    set.setValue(FClValue, VariantList::CutValue(clValue));
    m_originalCp = VariantList::CutValue(cpValue);
    m_originalCl = VariantList::CutValue(clValue);
}

void PairingTable::beforeDelete(DataSet &set, int row)
{
    // The delete goes to the store by the row's product and material values.
    if (m_bom)
        m_bom->removePairing(m_clCode, m_dim, set.value(row, FCpValue).toString(),
                             set.value(row, FClValue).toString());
}

} // namespace qelvar
