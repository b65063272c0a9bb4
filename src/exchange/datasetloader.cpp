/*
 * Runs one SQL statement against a Book and turns its result into an open DataSet. Each run path
 * (the SQLite C interface when the dialect is sqlite, the Qt driver otherwise) collects into a
 * RawResult the column names, a declared field for each column and every row as QVariants. build
 * then applies the caller's hints, types columns that have no usable declaration from their
 * values, and copies the rows into a new DataSet. The read-only entry point first checks that the
 * statement is a single query, and it returns the set marked read-only.
 */
#include "exchange/datasetloader.h"

#include "exchange/dataset.h"
#include "store/book.h"
#include "store/sqlitebind.h"
#include "store/storeerror.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

#include <sqlite3.h>

#include <vector>

namespace qelvar {

namespace {

// True when the first word, after any spaces and opening parentheses, is SELECT, WITH or VALUES in
// any case. For example, "  (select 1)" gives SELECT and passes.
bool startsAsQuery(const QString &sql)
{
    static const QRegularExpression firstWord(QStringLiteral("^\\s*\\(*\\s*(\\w+)"));
    const QString word = firstWord.match(sql).captured(1).toUpper();
    return word == u"SELECT" || word == u"WITH" || word == u"VALUES";
}

[[noreturn]] void refuseStatement()
{
    throw StoreError(QStringLiteral("只允许执行一条只读查询语句（SELECT）"));
}

struct RawResult {
    QStringList names;
    QList<DataField> declared; // type Binary with size -1 marks "unknown"
    std::vector<QVariantList> rows;
};

// Marks a field whose type came from no declaration; build replaces it by typing the column from
// its values.
constexpr int kUnknown = -1;

RawResult runSqlite(Book &book, const QString &sql, const QVariantList &binds, bool readOnly)
{
    // The driver's handle QVariant is read as a sqlite3 pointer from the variant's storage, so the
    // C interface can be used directly.
    const QVariant handle = book.db().driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // Prepares only the first statement, and tail points at whatever text follows it. The error
    // text is read before finalize runs.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw StoreError(QStringLiteral("查询语句有误：%1").arg(why));
    }
    // A successful prepare with no statement means the text held only spaces or comments, and it
    // is refused like a non-query.
    if (!stmt)
        refuseStatement();
    // Only the statement itself: a second one after ';' would run unchecked.
    const QByteArray rest = QByteArray(tail).trimmed();
    // Single when nothing or one lone ';' follows. "SELECT 1; DELETE FROM t" leaves a second
    // statement and is refused.
    const bool single = rest.isEmpty() || rest == ";";
    // A read-only run needs all three: one statement, a statement SQLite reports as not writing
    // the database, and a query as the first word.
    if (readOnly && (!single || !sqlite3_stmt_readonly(stmt) || !startsAsQuery(sql))) {
        sqlite3_finalize(stmt);
        refuseStatement();
    }
    // Writable runs may change data, but still only one statement at a time.
    if (!single) {
        sqlite3_finalize(stmt);
        throw StoreError(QStringLiteral("一次只能执行一条语句"));
    }
    // SQLite parameters are 1-based, so binds[0] fills the first placeholder.
    for (int i = 0; i < binds.size(); ++i)
        BindSqliteValue(stmt, i + 1, binds.at(i));

    RawResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        result.names << name;
        // Starts as unknown. A declaration that FieldFromDeclaredType reads replaces it; any other
        // declaration, or none as for an expression, keeps it unknown.
        DataField f{name, ColType::Binary, kUnknown};
        if (const char *decl = sqlite3_column_decltype(stmt, c)) {
            if (!FieldFromDeclaredType(QString::fromUtf8(decl), f)) {
                // FieldFromDeclaredType may already have set size to 0 before refusing the word,
                // so both type and size are restored to unknown.
                f.type = ColType::Binary;
                f.size = kUnknown;
            }
            f.name = name;
        }
        result.declared << f;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // Each cell keeps its own storage class rather than the declared type, so one column
            // can hold mixed kinds; the default branch takes text.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                row << sqlite3_column_double(stmt, c);
                break;
            case SQLITE_BLOB:
                row << QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                  sqlite3_column_bytes(stmt, c));
                break;
            default:
                row << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                    sqlite3_column_bytes(stmt, c));
            }
        }
        result.rows.push_back(std::move(row));
    }
    // The message is taken before finalize. Any result other than SQLITE_DONE throws, and the rows
    // read so far are dropped.
    const QString why = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw StoreError(QStringLiteral("查询失败：%1").arg(why));
    return result;
}

// Other engines: the driver's own idea of each column's type.
RawResult runGeneric(Book &book, const QString &sql, const QVariantList &binds, bool readOnly)
{
    // A trailing ';' is allowed; any other ';' counts as a second statement, including one inside
    // quoted text.
    QString single = sql.trimmed();
    if (single.endsWith(u';'))
        single.chop(1);
    if (readOnly && (!startsAsQuery(sql) || single.contains(u';')))
        refuseStatement();
    // Runs that are not read-only reach the driver without the single-statement check.
    QSqlQuery query = book.exec(sql, binds);
    RawResult result;
    const QSqlRecord rec = query.record();
    for (int c = 0; c < rec.count(); ++c) {
        const QString name = rec.fieldName(c);
        result.names << name;
        DataField f{name, ColType::Binary, kUnknown};
        // Maps the driver's reported type. Anything else stays unknown and is typed from its
        // values in build.
        switch (rec.field(c).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            f.type = ColType::Integer;
            f.size = 0;
            break;
        case QMetaType::Double:
            f.type = ColType::Double;
            f.size = 0;
            break;
        case QMetaType::Bool:
            f.type = ColType::Boolean;
            f.size = 0;
            break;
        case QMetaType::QDate:
            f.type = ColType::Date;
            f.size = 0;
            break;
        case QMetaType::QDateTime:
            f.type = ColType::DateTime;
            f.size = 0;
            break;
        case QMetaType::QString:
            f.type = ColType::Memo;
            f.size = 0;
            break;
        default:
            break;
        }
        result.declared << f;
    }
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < rec.count(); ++c)
            row << query.value(c);
        result.rows.push_back(std::move(row));
    }
    return result;
}

// Hints are found by the column's name as given, so columns sharing a name share a hint. A hint
// with a type also replaces the size.
std::unique_ptr<DataSet> build(RawResult raw, const FieldHints &hints)
{
    QList<DataField> fields;
    for (qsizetype c = 0; c < raw.names.size(); ++c) {
        DataField f = raw.declared.at(c);
        const auto hint = hints.constFind(raw.names.at(c));
        if (hint != hints.constEnd() && hint->type) {
            f.type = *hint->type;
            f.size = hint->size;
        }
        // Values 3 and 2.5 give Integer then Double, so the column becomes Double. Values 3 and
        // "x" give Memo. A column of only NULLs stays Text with size 0.
        if (f.size == kUnknown) {
            // A computed column: typed by its values. Whole numbers mixed
            // with reals (a SUM over doubles that happens to be whole) make a
            // real column, anything else mixed a text column.
            f.type = ColType::Text;
            f.size = 0;
            bool typed = false;
            for (const QVariantList &row : raw.rows) {
                const QVariant &v = row.at(c);
                if (!v.isValid())
                    continue;
                // Anything that is not a 64-bit integer, double or byte array, text included,
                // counts as Memo.
                ColType t = ColType::Memo;
                if (v.typeId() == QMetaType::LongLong)
                    t = ColType::Integer;
                else if (v.typeId() == QMetaType::Double)
                    t = ColType::Double;
                else if (v.typeId() == QMetaType::QByteArray)
                    t = ColType::Binary;
                if (!typed) {
                    f.type = t;
                    typed = true;
                } else if (f.type != t) {
                    const bool numbers =
                        (f.type == ColType::Integer || f.type == ColType::Double) &&
                        (t == ColType::Integer || t == ColType::Double);
                    f.type = numbers ? ColType::Double : ColType::Memo;
                }
            }
        }
        if (hint != hints.constEnd()) {
            if (!hint->caption.isEmpty())
                f.caption = hint->caption;
            if (!hint->displayFormat.isEmpty())
                f.displayFormat = hint->displayFormat;
        }
        fields << f;
    }
    auto set = std::make_unique<DataSet>();
    set->setFields(fields);
    // addRecord converts each row to its field types and may throw StoreError. Clearing the raw
    // row right after frees it, so the raw and stored copies of the whole result are not both
    // held.
    for (QVariantList &row : raw.rows) {
        set->addRecord(row);
        row.clear();
    }
    // Opened once after all records are in, so the view is built a single time.
    set->open();
    return set;
}

std::unique_ptr<DataSet> load(Book &book, const QString &sql, const QVariantList &binds,
                              const FieldHints &hints, bool readOnly)
{
    RawResult raw = book.dialect().name() == u"sqlite" ? runSqlite(book, sql, binds, readOnly)
                                                       : runGeneric(book, sql, binds, readOnly);
    auto set = build(std::move(raw), hints);
    // Read-only is set only after the records are loaded, so the returned set refuses editing,
    // appending and deleting.
    set->setReadOnly(readOnly);
    return set;
}

} // namespace

bool FieldFromDeclaredType(const QString &declared, DataField &field)
{
    // Reads the first word and an optional (size) or (size, scale); "DECIMAL(18,4)" gives DECIMAL,
    // 18 and 4.
    static const QRegularExpression sized(
        QStringLiteral("^\\s*(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    const auto m = sized.match(declared);
    if (!m.hasMatch())
        return false;
    const QString word = m.captured(1).toUpper();
    // toInt of an absent capture gives 0, so a VARCHAR with no size gets size 0.
    const int size = m.captured(2).toInt();
    // Size is cleared before the word is checked, so even a refused declaration leaves size 0.
    field.size = 0;
    if (word == u"VARCHAR" || word == u"CHAR" || word == u"NVARCHAR") {
        field.type = ColType::Text;
        field.size = size;
    } else if (word == u"TEXT" || word == u"MEMO" || word == u"CLOB") {
        field.type = ColType::Memo;
    } else if (word == u"INTEGER" || word == u"INT" || word == u"BIGINT" || word == u"SMALLINT") {
        field.type = ColType::Integer;
    } else if (word == u"CURRENCY" || word == u"MONEY") {
        field.type = ColType::Currency;
    } else if (word == u"DECIMAL" || word == u"NUMERIC") {
        // Only four places are kept as ten-thousandths.
        if (m.captured(3).toInt() != 4)
            return false;
        // So "NUMERIC(10,2)" and a bare "NUMERIC" are refused, while "DECIMAL(18,4)" becomes
        // Decimal with size 18.
        field.type = ColType::Decimal;
        field.size = size;
    } else if (word == u"DOUBLE" || word == u"REAL" || word == u"FLOAT") {
        field.type = ColType::Double;
    } else if (word == u"BOOLEAN" || word == u"BOOL") {
        field.type = ColType::Boolean;
    } else if (word == u"DATE") {
        field.type = ColType::Date;
    } else if (word == u"DATETIME" || word == u"TIMESTAMP") {
        field.type = ColType::DateTime;
    } else if (word == u"BLOB") {
        field.type = ColType::Binary;
    } else {
        // Unlisted words return false with the type unchanged. Because \w includes digits,
        // "VARCHAR2" is one such word.
        return false;
    }
    return true;
}

// Runs any single statement and returns an editable set.
std::unique_ptr<DataSet> OpenQueryDataSet(Book &book, const QString &sql, const QVariantList &binds,
                                          const FieldHints &hints)
{
    return load(book, sql, binds, hints, false);
}

// Runs only a single query and returns a set that refuses changes.
std::unique_ptr<DataSet> OpenReadOnlyQuery(Book &book, const QString &sql,
                                           const QVariantList &binds, const FieldHints &hints)
{
    return load(book, sql, binds, hints, true);
}

} // namespace qelvar
