/*
 * Reads a query window's field descriptions from the book and keeps only rows naming a real column
 * of the window's source, because those names go into statements. Each row read is matched
 * case-insensitively against the columns of the view or table the schema gives. Rows for attr1 to
 * attr3 take a class caption where one is named. Each kept row goes either to the grouping boxes
 * or to the plain columns, and the lookups by field or caption walk these two lists.
 */
#include "queries/queryfields.h"

#include "queries/querywindowdef.h"
#include "session/sysparams.h"
#include "store/book.h"
#include "store/schema.h"

#include <QSqlQuery>

namespace qelvar {

namespace {

// Rows come back in the table's seq order, which becomes the panel and column order.
const QString kFieldsSql = QStringLiteral("SELECT fldName, fldCn, width, scale, isGroup FROM "
                                          "sysQryFields WHERE qryName = ? ORDER BY seq");

// The schema's spelling of a column, or the empty text when the source has
// no such column.
QString sourceColumn(const std::vector<QString> &columns, const QString &name)
{
    // Returning the schema's spelling rather than the stored one means a field stored as "AMT"
    // goes into statements as the schema spells it.
    for (const QString &n : columns)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

} // namespace

std::vector<QString> QueryFields::SourceColumns(const QString &relation)
{
    std::vector<QString> out;
    // A view of that name is used before a table of that name; an unknown relation yields no
    // columns, so every named field is then dropped.
    for (const ViewDef &v : schema::views())
        if (v.name.compare(relation, Qt::CaseInsensitive) == 0) {
            out.assign(v.columns.begin(), v.columns.end());
            return out;
        }
    if (const TableDef *t = schema::findTable(relation))
        for (const ColumnDef &c : t->columns)
            out.push_back(c.name);
    return out;
}

QueryFields QueryFields::Load(Book &book, const QueryWindowDef &def)
{
    const std::vector<QString> columns = SourceColumns(def.query);
    const ClassCaptions classes = SysParams::ReadClassCaptions(
        book, def.material ? QStringLiteral("CL") : QStringLiteral("CP"));

    QueryFields f;
    QSqlQuery q = book.exec(kFieldsSql, {def.query});
    while (q.next()) {
        QueryField row;
        row.field = q.value(0).toString();
        row.caption = q.value(1).toString();
        // A NULL width falls back to kDefaultWidth and a NULL scale to -1.
        row.width = q.value(2).isNull() ? kDefaultWidth : q.value(2).toInt();
        row.scale = q.value(3).isNull() ? -1 : q.value(3).toInt();
        const bool group = q.value(4).toInt() != 0;
        // A row with an empty field is kept as a computed column; a named field the source lacks
        // is skipped.
        if (!row.field.isEmpty()) {
            row.field = sourceColumn(columns, row.field);
            if (row.field.isEmpty())
                continue;
        }
        // Class columns are titled as the clerk named the classes.
        for (int i = 0; i < 3; ++i)
            if (row.field.compare(QStringLiteral("attr%1").arg(i + 1), Qt::CaseInsensitive) == 0 &&
                !classes[i].isEmpty())
                row.caption = classes[i];
        if (row.caption.isEmpty())
            continue;
        // A group flag on a computed row is ignored, and that row goes among the columns.
        if (group && !row.field.isEmpty())
            f.m_groups.push_back(row);
        else
            f.m_columns.push_back(row);
    }
    return f;
}

const QueryField *QueryFields::group(const QString &field) const
{
    for (const QueryField &g : m_groups)
        if (g.field.compare(field, Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

const QueryField *QueryFields::column(const QString &field) const
{
    for (const QueryField &c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int QueryFields::widthOf(const QString &caption) const
{
    // Grouping boxes are searched before columns, so when both share a caption, the box's width is
    // returned.
    for (const auto *list : {&m_groups, &m_columns})
        for (const QueryField &c : *list)
            if (c.caption == caption)
                return c.width;
    return kDefaultWidth;
}

} // namespace qelvar
