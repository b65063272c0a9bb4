/*
 * Implements the lookups on a register definition, the derivation of a register kind from a
 * window's component name, the cascade-delete statements for a register key, and schema-checked
 * field construction. Two parallel arrays link each register table to its key field, and their
 * shared index is the row of that register in the rights table. Both fromComponentName and the
 * cascade list match on these exact, case-sensitive names.
 */
#include "registers/registerdef.h"

#include "store/storeerror.h"

namespace qelvar {

namespace {

// The register tables in the order of their rights rows.
const char *const kRegisterTables[] = {"tCK", "tYG", "tCS", "tKH", "tCL", "tCP", "tDD"};
// Parallel to kRegisterTables by index: tCP at index 5 pairs with cpCode, giving rights row 5.
const char *const kRegisterKeys[] = {"ckCode", "ygCode", "csCode", "khCode",
                                     "clCode", "cpCode", "ddCode"};

} // namespace

const RegisterField *RegisterDef::field(const QString &name) const
{
    const int i = fieldIndex(name);
    // Points into the fields vector; adding fields afterwards can move the vector and leave this
    // pointer dangling.
    return i < 0 ? nullptr : &fields[size_t(i)];
}

int RegisterDef::fieldIndex(const QString &name) const
{
    // Linear scan where the first case-insensitive match wins, so "CLCODE" finds clCode.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList RegisterDef::identity() const
{
    // Explicit identity fields take priority; otherwise the key alone, or an empty list when the
    // register has no key.
    if (!identityFields.isEmpty())
        return identityFields;
    return keyField.isEmpty() ? QStringList() : QStringList{keyField};
}

bool RegisterDef::codeLocked() const
{
    // An exact, case-sensitive match, unlike the field lookups above.
    return keyField == QLatin1String("clCode") || keyField == QLatin1String("cpCode") ||
           keyField == QLatin1String("ddCode");
}

QString RegisterDef::columnTitle(int column) const
{
    if (column < 0 || column >= int(columns.size()))
        return {};
    const RegisterField *f = field(columns[size_t(column)].field);
    // A column whose field was never declared is titled with its raw field name.
    return f ? f->caption : columns[size_t(column)].field;
}

QStringList RegisterDef::columnFields() const
{
    QStringList out;
    for (const RegisterColumn &c : columns)
        out << c.field;
    return out;
}

RegisterKind RegisterKind::fromComponentName(const QString &name)
{
    RegisterKind kind;
    // "FrmMDItCP": the table is the three characters from position 7 on.
    kind.table = name.mid(6, 3);
    // There is no break, but table names are unique, so at most one entry matches; with no match
    // the key stays empty and tblIndex stays -1.
    for (int i = 0; i < int(std::size(kRegisterTables)); ++i) {
        if (kind.table == QLatin1String(kRegisterTables[i])) {
            kind.keyField = QLatin1String(kRegisterKeys[i]);
            kind.tblIndex = i;
        }
    }
    // Only the warehouse kind has no detail panel; every other kind, unknown names included, keeps
    // the default false.
    kind.noDetail = kind.table == QLatin1String("tCK");
    return kind;
}

QStringList CascadeDeleteStatements(const QString &keyField)
{
    QStringList tables;
    if (keyField == QLatin1String("clCode") || keyField == QLatin1String("cpCode")) {
        // For clCode the stem is "CL", giving tCLsh, tCLcm and tCLxh, followed by the shared
        // pairing tables and tCPyl.
        const QString stem = keyField.left(2).toUpper(); // CL / CP
        tables = {QStringLiteral("t%1sh").arg(stem),
                  QStringLiteral("t%1cm").arg(stem),
                  QStringLiteral("t%1xh").arg(stem),
                  QStringLiteral("tDPsh"),
                  QStringLiteral("tDPcm"),
                  QStringLiteral("tDPxh"),
                  QStringLiteral("tCPyl")};
    } else if (keyField == QLatin1String("ddCode")) {
        // Any key other than these three gets no statements at all.
        tables = {QStringLiteral("tDDmx"), QStringLiteral("tDDyl")};
    }
    QStringList statements;
    for (const QString &t : tables)
        statements << QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t, keyField);
    return statements;
}

RegisterField SchemaField(const QString &table, const QString &name, const QString &caption,
                          const QString &format)
{
    const TableDef *t = schema::findTable(table);
    // A missing table and a missing column both end in the same StoreError naming table.column.
    const ColumnDef *c = t ? t->column(name) : nullptr;
    if (!c)
        throw StoreError(QStringLiteral("账册中没有字段 %1.%2").arg(table, name));
    // Name, type and size come from the schema column; only the caption and format come from the
    // caller.
    return RegisterField{c->name, c->type, c->size, caption, format};
}

} // namespace qelvar
