/*
 * Keeps an in-memory DataSet of (code, value) rows for one article and one dimension. The
 * dataset's post and delete hooks are routed to VariantList, so typing in a view writes to the
 * book. open fills the set for an article code, which beforePost requires. beforePost saves a new
 * row with add, or an edited row with rename using the value captured when editing began. On a
 * blank value or a RuleError it cancels the row, and for a RuleError it also emits refused.
 * postPending learns of a refusal through m_refused.
 */
#include "registers/variantlisttable.h"

#include "registers/ruleerror.h"
#include "store/storeerror.h"

namespace qelvar {

VariantListTable::VariantListTable(Book &book, ArticleKind article, VariantDim dim,
                                   const QString &user, QObject *parent)
    : QObject(parent), m_service(book, article, user), m_dim(dim)
{
    const QString codeCaption =
        article == ArticleKind::Material ? QStringLiteral("材料号") : QStringLiteral("产品号");
    m_set.setFields({DataField{m_service.codeColumn(), ColType::Text, 20, codeCaption},
                     // Longer values are cut on save, so the list takes them.
                     DataField{DimCodeColumn(dim), ColType::Text, 0, DimWord(dim)}});
    m_set.setBeforePost(
        [this](DataSet &set, int row, bool inserting) { beforePost(set, row, inserting); });
    m_set.setBeforeDelete([this](DataSet &set, int row) { beforeDelete(set, row); });
    connect(&m_set, &DataSet::stateChanged, this, &VariantListTable::onStateChanged);
    // A row on its way out (a cancelled new row) may be posted by a view
    // that moves its cursor off it while it goes; it is not saved then.
    connect(&m_set, &DataSet::rowAboutToBeRemoved, this, [this] { m_rowLeaving = true; });
    connect(&m_set, &DataSet::rowRemoved, this, [this] { m_rowLeaving = false; });
}

void VariantListTable::setEditable(bool editable)
{
    m_editable = editable;
    // open applies the read-only state again after reopening, so the right holds for every
    // article.
    m_set.setReadOnly(!editable);
}

void VariantListTable::open(const QString &code)
{
    // Records are added while the set is closed and only then opened, so the old article's rows
    // are gone first.
    m_set.close();
    m_code = code;
    for (const QString &value : m_service.values(code, m_dim))
        m_set.addRecord({code, value});
    m_set.open();
    m_set.setReadOnly(!m_editable);
}

void VariantListTable::close()
{
    m_set.close();
    m_code.clear();
}

QStringList VariantListTable::values() const
{
    QStringList out;
    for (int row = 0; row < m_set.recordCount(); ++row)
        out << m_set.value(row, 1).toString();
    return out;
}

bool VariantListTable::add(const QString &value)
{
    if (!m_set.isOpen() || !m_editable)
        return false;
    // A row already being edited or inserted is reused, so the value replaces its text instead of
    // starting a second row.
    if (!m_set.isEditing())
        m_set.append();
    m_set.setValue(1, value);
    return postPending();
}

bool VariantListTable::postPending()
{
    if (!m_set.isEditing())
        return true;
    // Cleared before each post so that a refusal from an earlier post is not reported for this
    // one.
    m_refused = false;
    try {
        m_set.post();
    } catch (const StoreError &) {
        // A database error drops the pending row before it propagates, so the set does not stay in
        // an editing state.
        m_set.cancel();
        throw;
    }
    return !m_refused;
}

void VariantListTable::onStateChanged(DataSet::State state)
{
    if (state == DataSet::State::Edit && m_set.currentRow() >= 0)
        m_originalValue = m_set.value(m_set.currentRow(), 1).toString();
}

void VariantListTable::beforePost(DataSet &set, int row, bool inserting)
{
    if (m_rowLeaving)
        return;
    if (m_code.isEmpty())
        throw StoreError(QStringLiteral("请先选定%1")
                             .arg(m_service.kind() == ArticleKind::Material
                                      ? QStringLiteral("材料")
                                      : QStringLiteral("产品")));
    const QString typed = set.value(row, 1).toString();
    if (VariantList::CutValue(typed).trimmed().isEmpty()) {
        // An empty value would read as a dimension the article has: the
        // row goes (an edited one gets its value back).
        m_refused = true;
        set.cancel();
        return;
    }
    QString stored;
    try {
        stored = inserting ? m_service.add(m_code, m_dim, typed)
                           : m_service.rename(m_code, m_dim, m_originalValue, typed);
    } catch (const RuleError &e) {
        m_refused = true;
        set.cancel();
        Q_EMIT refused(e.message());
        return;
    }
    // The row is brought in line with what was stored. For example, a 12-character value saved cut
    // to 10 characters shows the cut text, and the code column is filled in for a new row.
    if (set.value(row, 0).toString() != m_code)
        set.setValue(0, m_code);
    if (set.value(row, 1).toString() != stored)
        set.setValue(1, stored);
}

void VariantListTable::beforeDelete(DataSet &set, int row)
{
    // The value is removed from the book from inside the hook; an error from remove is not caught
    // here.
    m_service.remove(m_code, m_dim, set.value(row, 1).toString());
}

} // namespace qelvar
