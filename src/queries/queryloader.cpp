#include "queries/queryloader.h"

#include "exchange/dataset.h"
#include "store/book.h"
#include "store/sqlitebind.h"
#include "store/storeerror.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace qelvar {

namespace {

DataField hinted(const QString &name, const FieldHints &hints, const char *declared)
{
    DataField f{name, ColType::Text};
    const auto hint = hints.constFind(name);
    if (hint != hints.constEnd() && hint->type) {
        f.type = *hint->type;
        f.size = hint->size;
        f.caption = hint->caption;
        f.displayFormat = hint->displayFormat;
    } else if (declared) {
        if (!FieldFromDeclaredType(QString::fromUtf8(declared), f))
            f = DataField{name, ColType::Text};
        f.name = name;
    }
    return f;
}

} // namespace

// The embedded book: straight from the engine's statement.
struct QueryRowReader::Sqlite {
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    int columns = 0;
    bool done = false;
    // Grouped rows repeat their leading texts row after row; a repeated
    // text shares the previous row's string instead of making a new one.
    std::vector<QByteArray> lastBytes;
    std::vector<QString> lastText;

    ~Sqlite() { sqlite3_finalize(stmt); }
};

// Other engines: through the generic loader.
struct QueryRowReader::Other {
    std::unique_ptr<DataSet> set;
    int row = 0;
};

QueryRowReader::QueryRowReader(Book &book, const SqlPart &statement, const FieldHints &hints)
{
    if (book.dialect().name() != QLatin1String("sqlite")) {
        m_other = std::make_unique<Other>();
        m_other->set = OpenQueryDataSet(book, statement.text, statement.binds, hints);
        m_fields = m_other->set->fields();
        return;
    }
    m_sqlite = std::make_unique<Sqlite>();
    Sqlite &s = *m_sqlite;
    const QVariant handle = book.db().driver()->handle();
    s.db = *static_cast<sqlite3 *const *>(handle.constData());
    const QByteArray sql = statement.text.toUtf8();
    if (sqlite3_prepare_v2(s.db, sql.constData(), int(sql.size()), &s.stmt, nullptr) != SQLITE_OK ||
        !s.stmt)
        throw StoreError(
            QStringLiteral("查询语句有误：%1").arg(QString::fromUtf8(sqlite3_errmsg(s.db))));
    for (int i = 0; i < statement.binds.size(); ++i)
        BindSqliteValue(s.stmt, i + 1, statement.binds.at(i));
    s.columns = sqlite3_column_count(s.stmt);
    s.lastBytes.resize(size_t(s.columns));
    // An empty text is a value ('' is "no colour"), never NULL.
    s.lastText.assign(size_t(s.columns), QString(QLatin1String("")));
    for (int c = 0; c < s.columns; ++c)
        m_fields << hinted(QString::fromUtf8(sqlite3_column_name(s.stmt, c)), hints,
                           sqlite3_column_decltype(s.stmt, c));
}

QueryRowReader::~QueryRowReader() = default;

bool QueryRowReader::next(QVariantList &row)
{
    row.clear();
    if (m_other) {
        if (m_other->row >= m_other->set->recordCount())
            return false;
        for (int c = 0; c < m_other->set->fieldCount(); ++c)
            row << m_other->set->value(m_other->row, c);
        ++m_other->row;
        return true;
    }
    Sqlite &s = *m_sqlite;
    if (s.done)
        return false;
    const int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_DONE) {
        s.done = true;
        return false;
    }
    if (rc != SQLITE_ROW)
        throw StoreError(
            QStringLiteral("查询失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(s.db))));
    for (int c = 0; c < s.columns; ++c) {
        switch (sqlite3_column_type(s.stmt, c)) {
        case SQLITE_NULL:
            row << QVariant();
            break;
        case SQLITE_INTEGER:
            row << QVariant::fromValue<qint64>(sqlite3_column_int64(s.stmt, c));
            break;
        case SQLITE_FLOAT:
            row << sqlite3_column_double(s.stmt, c);
            break;
        case SQLITE_BLOB:
            row << QByteArray(static_cast<const char *>(sqlite3_column_blob(s.stmt, c)),
                              sqlite3_column_bytes(s.stmt, c));
            break;
        default: {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, c));
            const int bytes = sqlite3_column_bytes(s.stmt, c);
            QByteArray &last = s.lastBytes[size_t(c)];
            if (last.size() != bytes || std::memcmp(last.constData(), text, size_t(bytes)) != 0) {
                last = QByteArray(text, bytes);
                s.lastText[size_t(c)] = QString::fromUtf8(last);
            }
            row << s.lastText[size_t(c)];
        }
        }
    }
    return true;
}

std::unique_ptr<DataSet> LoadQueryRows(Book &book, const SqlPart &statement,
                                       const FieldHints &hints)
{
    QueryRowReader reader(book, statement, hints);
    auto set = std::make_unique<DataSet>();
    set->setFields(reader.fields());
    QVariantList row;
    while (reader.next(row))
        set->addRecord(row);
    set->open();
    return set;
}

} // namespace qelvar
