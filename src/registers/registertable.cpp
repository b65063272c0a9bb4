/*
 * Couples a RegisterService with a DataSet to hold the state a register window works with:
 * loading, which tool actions are enabled, and every edit, save and delete through the set's
 * hooks. beforePost sends a posted row to insert or update and writes the stored values back. It
 * records a PostResult and a message, which runPost returns. beforeDelete asks for confirmation
 * and then deletes through the service. applyEditGate keeps the set read-only while browsing
 * unless direct typing is allowed. append, beginEdit and remove lift that lock through m_unlocked
 * for their own call only. m_original holds the row as it was when editing began, for update's
 * identity.
 */
#include "registers/registertable.h"

#include "session/rights.h"

namespace qelvar {

RegisterTable::RegisterTable(Book &book, RegisterDef def, RegisterContext context, QObject *parent)
    : QObject(parent), m_service(book, std::move(def), std::move(context))
{
    // The fields are set once here; load keeps them later as long as they match.
    m_set.setFields(m_service.dataFields());
    m_set.setBeforePost(
        [this](DataSet &set, int row, bool inserting) { beforePost(set, row, inserting); });
    m_set.setBeforeDelete([this](DataSet &set, int row) { beforeDelete(set, row); });
    m_set.setOnNewRecord([this](DataSet &set, int row) { onNewRecord(set, row); });
    connect(&m_set, &DataSet::stateChanged, this, &RegisterTable::onStateChanged);
    // A row on its way out (a cancelled new row) may be posted by a view
    // that moves its cursor off it while it goes; it is not saved then.
    connect(&m_set, &DataSet::rowAboutToBeRemoved, this, [this] { m_rowLeaving = true; });
    connect(&m_set, &DataSet::rowRemoved, this, [this] { m_rowLeaving = false; });
}

RegisterTable::~RegisterTable() = default;

void RegisterTable::open()
{
    // The key is taken before reloading so the cursor can return to the same record, found by key
    // because its row number may change.
    const QString key = currentKey();
    m_service.load(m_set);
    const int row = key.isEmpty() ? -1 : locate(key);
    if (row >= 0)
        m_set.setCurrentRow(row);
    applyEditGate();
}

int RegisterTable::locate(const QString &key) const
{
    // A linear search comparing key text; the first match wins, and -1 means no key field or no
    // match.
    const int k = m_service.keyIndex();
    if (k < 0)
        return -1;
    for (int row = 0; row < m_set.recordCount(); ++row)
        if (m_set.value(row, k).toString() == key)
            return row;
    return -1;
}

// ---------------------------------------------------------------- options

void RegisterTable::setHitKeyConfirm(bool on)
{
    m_hitKeyConfirm = on;
    applyEditGate();
}

void RegisterTable::setControlsDisabled(bool disabled)
{
    m_controlsDisabled = disabled;
    applyEditGate();
}

// While browsing, the list can be typed into directly only when an edit needs
// neither a right the user lacks nor a question; otherwise every edit goes
// through beginEdit(), so that a grid cannot slip past the gate.
void RegisterTable::applyEditGate()
{
    // Nothing can be gated before the set is open; open calls this again after loading.
    if (!m_set.isOpen())
        return;
    const bool browsing = m_set.state() == DataSet::State::Browse;
    // Direct typing needs the edit right, and hit-key confirmation must be off or the controls
    // disabled. Example: edit right, confirmation on, controls enabled gives freeEdit false, so
    // the set is read-only while browsing.
    const bool freeEdit = rights().edit && !(m_hitKeyConfirm && !m_controlsDisabled);
    // Outside browsing the set is never made read-only here; m_unlocked lifts the lock while a
    // step of this class runs.
    m_set.setReadOnly(browsing && !freeEdit && !m_unlocked);
}

// ---------------------------------------------------------------- states

bool RegisterTable::isBrowsing() const
{
    return m_set.state() == DataSet::State::Browse;
}

bool RegisterTable::isInserting() const
{
    return m_set.state() == DataSet::State::Insert;
}

bool RegisterTable::canAppend() const
{
    return m_set.isOpen() && isBrowsing() && rights().add;
}

bool RegisterTable::canDelete() const
{
    // Deleting asks for the delete right alone: a user allowed to delete
    // but not to add still has a working delete button.
    return m_set.isOpen() && isBrowsing() && m_set.recordCount() > 0 && rights().remove;
}

bool RegisterTable::canPost() const
{
    return m_set.isOpen() && m_set.isEditing();
}

bool RegisterTable::canExport() const
{
    return m_set.isOpen() && m_set.recordCount() > 0 && rights().exportt;
}

bool RegisterTable::canImport() const
{
    return m_set.isOpen() && rights().add;
}

bool RegisterTable::canCopyCell(int column) const
{
    return m_set.isOpen() && m_set.recordCount() > 0 && column >= 0 && column < m_set.fieldCount();
}

bool RegisterTable::canPasteCell(int column) const
{
    return canCopyCell(column) && !m_cellClip.isEmpty();
}

bool RegisterTable::canSort() const
{
    // Sorting also needs the export right, through canExport, and at least two records.
    return canExport() && m_set.recordCount() > 1;
}

bool RegisterTable::canFilter() const
{
    return m_set.isOpen() && m_set.recordCount() > 1;
}

// ---------------------------------------------------------------- steps

bool RegisterTable::append()
{
    if (!m_set.isOpen() || !rights().add)
        return false;
    // A pending edit is posted first. append stops only if that post did not save and the row is
    // still being edited; a row the post dropped or cancelled lets append go on.
    if (m_set.isEditing() && runPost() != PostResult::Saved && m_set.isEditing())
        return false;
    // Unlocked so the browse gate cannot block the append; the catch restores the gate before
    // rethrowing.
    m_unlocked = true;
    applyEditGate();
    try {
        m_set.append();
    } catch (...) {
        m_unlocked = false;
        applyEditGate();
        throw;
    }
    m_unlocked = false;
    applyEditGate();
    // False when onNewRecord cancelled the new row for lack of the add right.
    return isInserting();
}

bool RegisterTable::beginEdit()
{
    if (!hasCurrent())
        return false;
    // Already editing counts as success without asking again.
    if (m_set.isEditing())
        return true;
    if (!rights().edit)
        return false;
    // The question is asked only when confirmation is on and the controls are enabled; with no
    // m_askEdit set, the edit goes ahead.
    if (m_hitKeyConfirm && !m_controlsDisabled && m_askEdit && !m_askEdit())
        return false;
    m_unlocked = true;
    applyEditGate();
    m_set.edit();
    m_unlocked = false;
    applyEditGate();
    return true;
}

bool RegisterTable::setText(int column, const QString &text)
{
    if (!m_set.isEditing() && !beginEdit())
        return false;
    // A StoreError raised while the set parses the text is reported as false instead of escaping.
    try {
        return m_set.setText(column, text);
    } catch (const StoreError &) {
        return false;
    }
}

bool RegisterTable::setValue(int column, const QVariant &value)
{
    if (!m_set.isEditing() && !beginEdit())
        return false;
    try {
        m_set.setValue(column, value);
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

RegisterTable::PostResult RegisterTable::runPost()
{
    if (!m_set.isEditing())
        return PostResult::Nothing;
    // Cleared so the result comes only from this post's hooks; a post that runs no hook returns
    // Nothing.
    m_lastResult = PostResult::Nothing;
    m_lastMessage.clear();
    // The result and the message come from beforePost; exceptions of these two kinds are not
    // passed to the caller.
    try {
        m_set.post();
    } catch (const StoreError &) {
        // Reported by the save hook, which also set the result.
    } catch (const RightsError &) {
    }
    return m_lastResult;
}

RegisterTable::PostResult RegisterTable::post()
{
    return runPost();
}

RegisterTable::PostResult RegisterTable::save()
{
    if (!m_set.isEditing())
        return PostResult::Nothing;
    // For a keyed register with an empty code, save cancels the edit and returns Cancelled, where
    // post would run the save and report KeyMissing.
    if (m_service.hasKey() && !keyFilled()) {
        m_set.cancel();
        return PostResult::Cancelled;
    }
    return runPost();
}

void RegisterTable::cancel()
{
    m_set.cancel();
}

bool RegisterTable::remove()
{
    if (!canDelete())
        return false;
    // A RegisterAbandoned from beforeDelete (no right, or the user declined) gives false. Any
    // other exception is rethrown after the gate is restored.
    m_unlocked = true;
    applyEditGate();
    bool removed = true;
    try {
        m_set.deleteCurrent();
    } catch (const RegisterAbandoned &) {
        removed = false;
    } catch (...) {
        m_unlocked = false;
        applyEditGate();
        throw;
    }
    m_unlocked = false;
    applyEditGate();
    return removed;
}

RegisterTable::PostResult RegisterTable::columnExit()
{
    // Leaving a column posts only a new row, and only once its code is filled; edits to existing
    // rows wait.
    if (isInserting() && keyFilled())
        return runPost();
    return PostResult::Nothing;
}

RegisterTable::PostResult RegisterTable::gridExit()
{
    if (!m_set.isEditing() || !keyFilled())
        return PostResult::Nothing;
    const PostResult result = runPost();
    // When the grid is left, a refused save is cancelled instead of staying open, so its changes
    // are discarded and Cancelled is returned.
    if (result == PostResult::KeyMissing || result == PostResult::Failed) {
        m_set.cancel();
        return PostResult::Cancelled;
    }
    return result;
}

bool RegisterTable::refusesOvertype(int column, QChar ch) const
{
    // Only printable characters (code 32 and up) are refused over an existing record's key, so
    // Backspace (8) and Enter (13) still pass.
    return def().codeLocked() && column == m_service.keyIndex() && !isInserting() &&
           m_set.recordCount() > 0 && ch.unicode() >= 32;
}

QString RegisterTable::overtypeMessage() const
{
    return QStringLiteral("已登记的%1编号不能直接改写；如需更改，请删除后重新登记。")
        .arg(def().columnTitle(0));
}

// ---------------------------------------------------------------- clipboard

void RegisterTable::copyCell(int column)
{
    // The clip holds the cell's display text, which pasteCell sends back through setText so it is
    // parsed like typing.
    if (canCopyCell(column) && hasCurrent())
        m_cellClip = m_set.valueText(m_set.currentRow(), column);
}

bool RegisterTable::pasteCell(int column)
{
    if (!canPasteCell(column))
        return false;
    if (!m_set.isEditing() && !beginEdit())
        return false;
    try {
        // Text that does not fit the column raises a StoreError from the set, which becomes false.
        return m_set.setText(column, m_cellClip);
    } catch (const StoreError &) {
        return false;
    }
}

QString RegisterTable::pasteRefusedMessage()
{
    return QStringLiteral("粘贴的内容不适合这一栏，没有粘贴。");
}

// ---------------------------------------------------------------- current record

bool RegisterTable::hasCurrent() const
{
    return m_set.isOpen() && m_set.currentRow() >= 0 && m_set.currentRow() < m_set.recordCount();
}

QString RegisterTable::currentKey() const
{
    const int k = m_service.keyIndex();
    return (k < 0 || !hasCurrent()) ? QString() : m_set.value(m_set.currentRow(), k).toString();
}

QString RegisterTable::currentSaver() const
{
    const int i = def().fieldIndex(QStringLiteral("upMan"));
    // Shows "..." when there is no current row, for a new row not yet stamped, or when the
    // register has no upMan field.
    if (!hasCurrent() || isInserting() || i < 0)
        return QStringLiteral("...");
    return m_set.value(m_set.currentRow(), i).toString();
}

QString RegisterTable::currentSaveTime() const
{
    const int i = def().fieldIndex(QStringLiteral("upTime"));
    if (!hasCurrent() || isInserting() || i < 0)
        return QStringLiteral("...");
    return m_set.value(m_set.currentRow(), i).toString();
}

// ---------------------------------------------------------------- hooks

QVariantList RegisterTable::rowValues(int row) const
{
    QVariantList values;
    for (int i = 0; i < m_set.fieldCount(); ++i)
        values << m_set.value(row, i);
    return values;
}

bool RegisterTable::keyFilled() const
{
    // Always false for a register without a key.
    return m_service.keyIndex() >= 0 && !currentKey().trimmed().isEmpty();
}

void RegisterTable::refuse(PostResult result, const QString &message)
{
    m_lastResult = result;
    m_lastMessage = message;
    // With the controls disabled the refusal is still recorded for runPost, but no signal is
    // emitted.
    if (!m_controlsDisabled)
        Q_EMIT saveRefused(result, message);
}

void RegisterTable::beforePost(DataSet &set, int row, bool inserting)
{
    // Set between rowAboutToBeRemoved and rowRemoved, so a row being removed is not saved.
    if (m_rowLeaving)
        return;
    QVariantList values = rowValues(row);
    if (inserting && m_service.isBlank(values)) {
        // A new row left empty simply disappears.
        m_lastResult = PostResult::Dropped;
        set.cancel();
        return;
    }
    try {
        // m_beforeSave may change the values or throw; its exceptions are handled like the
        // service's.
        if (m_beforeSave)
            m_beforeSave(values, inserting);
        if (inserting)
            m_service.insert(values);
        else
            m_service.update(m_original, values);
    } catch (const RegisterKeyMissing &e) {
        // Caught before StoreError, from which it derives, so a missing code is not reported as
        // Failed.
        refuse(PostResult::KeyMissing, e.message());
        // Rethrown so the refusal reaches the set's post call, where runPost catches it.
        throw;
    } catch (const StoreError &e) {
        refuse(PostResult::Failed, e.message());
        throw;
    } catch (const RightsError &e) {
        refuse(PostResult::Failed, e.message());
        // Grids report store errors; a missing right reaches them as one.
        throw StoreError(e.message());
    }
    // Show what was stored: stamps, cut texts, zeros.
    for (int i = 0; i < set.fieldCount() && i < values.size(); ++i)
        if (set.value(row, i) != values.at(i))
            set.setValue(i, values.at(i));
    // m_original becomes the stored values, so a later update of this row is located by what was
    // just written.
    m_original = values;
    m_lastResult = PostResult::Saved;
}

void RegisterTable::beforeDelete(DataSet &, int row)
{
    // The hook checks the right again, so a delete started on the set directly is refused too;
    // RegisterAbandoned makes the step drop without a message.
    if (!rights().remove)
        throw RegisterAbandoned();
    const QVariantList values = rowValues(row);
    // Confirmation is skipped when the controls are disabled, when m_deleteNoConfirm is set, or
    // when no m_askDelete is given; the question receives the record's key.
    if (!m_controlsDisabled && !m_deleteNoConfirm && m_askDelete &&
        !m_askDelete(m_service.keyOf(values)))
        throw RegisterAbandoned();
    // Exceptions from the service, its own rights check included, pass on to the set.
    m_service.remove(values);
}

void RegisterTable::onNewRecord(DataSet &set, int)
{
    // A row button or a key may append behind the tool bar's back; without
    // the right the new row is dropped at once.
    if (!rights().add)
        set.cancel();
}

void RegisterTable::onStateChanged(DataSet::State state)
{
    // Entering edit takes a copy of the row for update's identity; a new record has no stored
    // original, so insert clears it.
    if (state == DataSet::State::Edit && hasCurrent())
        m_original = rowValues(m_set.currentRow());
    else if (state == DataSet::State::Insert)
        m_original.clear();
    applyEditGate();
}

} // namespace qelvar
