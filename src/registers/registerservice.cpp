/*
 * Applies the register rules to a Book: listing into a DataSet, finding one record by key, and
 * inserting, updating and deleting. Each insert or update runs requireRight, then prepare (stamps,
 * then Normalise), then requireKey. It then converts the values with bindValues and runs the
 * statement through write, so a unique-index refusal comes back naming the code. identityWhere
 * locates the stored row from the identity fields of an earlier copy of the record. A delete runs
 * the cascade statements and the row's own delete inside one Transaction.
 */
#include "registers/registerservice.h"

#include "exchange/datafield.h"
#include "exchange/dataset.h"
#include "session/rights.h"
#include "store/book.h"
#include "store/textfit.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qelvar {

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Invalid values, null values, and empty text or bytes count as empty. A number 0 or false counts
// as filled, so Normalise never overwrites them.
bool isEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isEmpty();
    return false;
}

// A text field holds one line: what was pasted with a line break or a tab
// is stored as the code or name it looks like, cut to the field's size but
// never inside a character.
QString lineText(const RegisterField &field, const QString &text)
{
    const QString line = CleanLineText(text);
    return field.size > 0 ? CutText(line, field.size) : line;
}

} // namespace

RegisterService::RegisterService(Book &book, RegisterDef def, RegisterContext context)
    : m_book(book), m_def(std::move(def)), m_context(std::move(context))
{
    // An exempt register gets every right here, so checks on m_context.rights pass; requireRight
    // also checks rightsExempt on its own.
    if (m_def.rightsExempt)
        m_context.rights = RegisterRights::all();
    // -1 for a register without a key field, otherwise whatever fieldIndex reports. keyOf,
    // storedKey and update's code lock depend on it.
    m_keyIndex = m_def.keyField.isEmpty() ? -1 : m_def.fieldIndex(m_def.keyField);
}

QList<DataField> RegisterService::dataFields() const
{
    QList<DataField> fields;
    for (const RegisterField &f : m_def.fields) {
        // A text longer than its column is taken as typed and cut to size
        // when saved, so the list itself sets no limit.
        const int size = f.type == ColType::Text ? 0 : f.size;
        fields << DataField{f.name, f.type, size, f.caption, f.format};
    }
    return fields;
}

void RegisterService::load(DataSet &set) const
{
    // Reading again keeps the fields (and with them the grid's columns and
    // the list's sort); only a set of other fields is rebuilt.
    const QList<DataField> fields = dataFields();
    // The fields count as the same only when count, names and types all match in order; a change
    // of caption alone keeps the existing fields.
    bool same = set.fieldCount() == fields.size();
    for (int i = 0; same && i < fields.size(); ++i)
        same = set.field(i).name == fields.at(i).name && set.field(i).type == fields.at(i).type;
    if (same)
        set.close();
    else
        set.setFields(fields);
    QSqlQuery q = m_book.exec(m_def.listSql);
    // The statement may name its columns in any order: they are found by name.
    std::vector<int> source;
    const QSqlRecord record = q.record();
    for (const RegisterField &f : m_def.fields)
        source.push_back(record.indexOf(f.name));
    while (q.next()) {
        QVariantList values;
        values.reserve(qsizetype(source.size()));
        // indexOf gave -1 for a field the statement does not select, and such a field is filled
        // with an invalid QVariant.
        for (int column : source)
            values << (column < 0 ? QVariant() : q.value(column));
        set.addRecord(values);
    }
    // The set is opened only after every row has been added.
    set.open();
}

std::optional<QVariantList> RegisterService::find(const QString &key) const
{
    // Without a key field there is nothing to look up, so find always returns nothing.
    if (!hasKey())
        return std::nullopt;
    QStringList names;
    for (const RegisterField &f : m_def.fields)
        names << f.name;
    QSqlQuery q =
        m_book.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                        .arg(names.join(QStringLiteral(", ")), m_def.table, m_def.keyField),
                    {key});
    // Only the first matching row is used.
    if (!q.next())
        return std::nullopt;
    // Typed as a DataSet types them, so that a found record and a listed
    // one compare equal.
    DataSet one;
    one.setFields(dataFields());
    QVariantList raw;
    // Values are read by position, which matches the order of the names in the SELECT.
    for (int i = 0; i < int(m_def.fields.size()); ++i)
        raw << q.value(i);
    one.addRecord(raw);
    one.open();
    QVariantList values;
    for (int i = 0; i < one.fieldCount(); ++i)
        values << one.value(0, i);
    return values;
}

void RegisterService::Normalise(const std::vector<RegisterField> &fields, QVariantList &values,
                                const QDateTime &now)
{
    // Stops at the shorter of the two lists, so a short values list is normalised only as far as
    // it goes; prepare pads it first.
    for (int i = 0; i < int(fields.size()) && i < values.size(); ++i) {
        const RegisterField &f = fields[size_t(i)];
        QVariant &v = values[i];
        const bool empty = isEmptyValue(v);
        switch (f.type) {
        case ColType::Text:
            if (!empty)
                v = lineText(f, v.toString());
            break;
        case ColType::DateTime:
            // An empty date-time gets the current time in the same text form as upTime.
            if (empty)
                v = now.toString(kStampFormat);
            break;
        case ColType::Boolean:
            if (empty)
                v = false;
            break;
        case ColType::Integer:
        case ColType::Currency:
        case ColType::Decimal:
            // All three kinds, money included, get 0 as a qint64.
            if (empty)
                v = QVariant::fromValue<qint64>(0);
            break;
        default:
            // Floating point, dates, memos and blobs stay empty.
            break;
        }
    }
}

void RegisterService::prepare(QVariantList &values, const QDateTime &now) const
{
    // Pads a short list with invalid values so every field index used below is in range.
    while (values.size() < int(m_def.fields.size()))
        values << QVariant();
    const int man = m_def.fieldIndex(QStringLiteral("upMan"));
    const int time = m_def.fieldIndex(QStringLiteral("upTime"));
    // The stamps are set before Normalise runs, so they pass through the same normalisation as
    // typed values.
    if (man >= 0)
        values[man] = m_context.user;
    if (time >= 0)
        values[time] = now.toString(kStampFormat);
    Normalise(m_def.fields, values, now);
}

QString RegisterService::keyOf(const QVariantList &values) const
{
    return m_keyIndex < 0 ? QString() : values.value(m_keyIndex).toString();
}

bool RegisterService::isBlank(const QVariantList &values) const
{
    // Only the grid's columns are checked. A row whose only content is in fields without a column,
    // such as the stamps set by prepare, still counts as blank.
    for (const RegisterColumn &c : m_def.columns) {
        const int i = m_def.fieldIndex(c.field);
        if (i >= 0 && !isEmptyValue(values.value(i)))
            return false;
    }
    return true;
}

QString RegisterService::keyMissingMessage() const
{
    // The message uses the title of column 0 as the key column's title.
    return m_def.columnTitle(0) + QStringLiteral("不能为空，请先填写。");
}

void RegisterService::requireRight(bool granted, const QString &what) const
{
    if (!granted && !m_def.rightsExempt)
        throw RightsError(QStringLiteral("您没有在“%1”中%2的权限。").arg(m_def.caption, what));
}

void RegisterService::requireKey(const QVariantList &values) const
{
    // A key holding only blanks counts as missing.
    if (hasKey() && keyOf(values).trimmed().isEmpty())
        throw RegisterKeyMissing(keyMissingMessage());
}

QVariantList RegisterService::bindValues(const QVariantList &values) const
{
    QVariantList binds;
    for (int i = 0; i < int(m_def.fields.size()); ++i) {
        const QVariant &v = values.value(i);
        // Booleans are bound as 1 or 0 rather than as bool; null and invalid values are bound as
        // null.
        if (!v.isValid() || v.isNull())
            binds << QVariant();
        else if (m_def.fields[size_t(i)].type == ColType::Boolean)
            binds << (v.toBool() ? 1 : 0);
        else
            binds << v;
    }
    return binds;
}

QString RegisterService::identityWhere(QVariantList &binds, const QVariantList &values) const
{
    QStringList conditions;
    const QVariantList typed = bindValues(values);
    // Each identity field adds name=? and its bind after the binds already in the list. In update
    // the SET binds are placed first, which matches the order of the placeholders.
    for (const QString &name : m_def.identity()) {
        const int i = m_def.fieldIndex(name);
        if (i < 0)
            throw StoreError(QStringLiteral("登记表 %1 没有字段 %2").arg(m_def.table, name));
        conditions << name + QStringLiteral("=?");
        binds << typed.at(i);
    }
    // An empty identity list is refused rather than producing a statement with no condition.
    if (conditions.isEmpty())
        throw StoreError(QStringLiteral("登记表 %1 没有可以定位记录的字段").arg(m_def.table));
    return conditions.join(QStringLiteral(" AND "));
}

void RegisterService::insert(QVariantList &values) const
{
    requireRight(m_context.rights.add, QStringLiteral("新增"));
    prepare(values, QDateTime::currentDateTime());
    requireKey(values);
    QStringList names, marks;
    QVariantList binds;
    const QVariantList typed = bindValues(values);
    for (int i = 0; i < int(m_def.fields.size()); ++i) {
        // Auto-number fields are left out so the book assigns them.
        if (m_def.fields[size_t(i)].type == ColType::AutoNumber)
            continue;
        names << m_def.fields[size_t(i)].name;
        marks << QStringLiteral("?");
        binds << typed.at(i);
    }
    // The values go along so that a duplicate refusal can name the code.
    write(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(m_def.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
          binds, values);
}

QString RegisterService::storedKey(const QString &typed) const
{
    // Without a key the text comes back untouched; otherwise it is cleaned and cut as that key
    // field's line text, the same way prepare treats a saved key.
    return m_keyIndex < 0 ? typed : lineText(m_def.fields[size_t(m_keyIndex)], typed);
}

QSqlQuery RegisterService::write(const QString &sql, const QVariantList &binds,
                                 const QVariantList &values) const
{
    try {
        return m_book.exec(sql, binds);
    } catch (const DuplicateKeyError &) {
        // The engine's text names an index; the clerk needs the code.
        if (!hasKey())
            throw DuplicateKeyError(
                QStringLiteral("重复：“%1”中已经有相同的记录。").arg(m_def.caption));
        // The message names the key field's caption, or its name when it has no caption, together
        // with the code from the values.
        const RegisterField *key = m_def.field(m_def.keyField);
        throw DuplicateKeyError(
            QStringLiteral("%1“%2”重复：账册中已经有这个编号。")
                .arg(key && !key->caption.isEmpty() ? key->caption : m_def.keyField,
                     keyOf(values)));
    }
}

void RegisterService::update(const QVariantList &original, QVariantList &values) const
{
    requireRight(m_context.rights.edit, QStringLiteral("修改"));
    prepare(values, QDateTime::currentDateTime());
    requireKey(values);
    // A code others refer to stays as stored, even one stored before codes
    // were cleaned of line breaks and blanks.
    if (m_def.codeLocked() && keyOf(values) != keyOf(original) &&
        keyOf(values) == lineText(m_def.fields[size_t(m_keyIndex)], keyOf(original)))
        values[m_keyIndex] = original.value(m_keyIndex);
    // At this point a code that differed only by the cleaning is back as stored. Example: an
    // original "A1 " comes out of prepare as "A1", which equals the cleaned original, so "A1 " is
    // restored. Any other change to a locked code is refused.
    if (m_def.codeLocked() && keyOf(values) != keyOf(original))
        throw StoreError(
            QStringLiteral("%1的编号已被其他资料引用，不能改写。").arg(m_def.columnTitle(0)));
    QStringList sets;
    QVariantList binds;
    const QVariantList typed = bindValues(values);
    for (int i = 0; i < int(m_def.fields.size()); ++i) {
        if (m_def.fields[size_t(i)].type == ColType::AutoNumber)
            continue;
        sets << m_def.fields[size_t(i)].name + QStringLiteral("=?");
        binds << typed.at(i);
    }
    // The WHERE binds come from original, so a record whose fields changed is still found by what
    // was stored.
    const QString where = identityWhere(binds, original);
    QSqlQuery q = write(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(m_def.table, sets.join(QStringLiteral(", ")), where),
                        binds, values);
    // Zero affected rows means no stored row matched the original identity fields, which is
    // reported as the record having been deleted by someone else.
    if (q.numRowsAffected() == 0)
        throw StoreError(QStringLiteral("这条记录已被别人删除，请关闭窗口后重新打开。"));
}

void RegisterService::remove(const QVariantList &values) const
{
    requireRight(m_context.rights.remove, QStringLiteral("删除"));
    QVariantList binds;
    // Built before the transaction, so a definition without identity fields fails before anything
    // is deleted.
    const QString where = identityWhere(binds, values);
    // The dependent rows and the row itself go together or not at all.
    Transaction tx(m_book);
    if (hasKey()) {
        // Each cascade statement is bound with the record's code alone.
        for (const QString &sql : CascadeDeleteStatements(m_def.keyField))
            m_book.exec(sql, {keyOf(values)});
    }
    m_book.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_def.table, where), binds);
    // An exception from any exec above skips this commit, leaving the transaction uncommitted.
    tx.commit();
}

} // namespace qelvar
