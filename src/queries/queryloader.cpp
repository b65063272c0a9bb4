#include "queries/queryloader.h"

#include "exchange/dataset.h"
#include "queries/querystatement.h"
#include "store/book.h"
#include "store/sqlitebind.h"
#include "store/storeerror.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace qelvar {

namespace {

sqlite3 *sqliteHandle(Book &book)
{
    const QVariant handle = book.db().driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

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
    s.db = sqliteHandle(book);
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
        set->appendRecord(row.constData(), row.size());
    set->open();
    return set;
}

// ---------------------------------------------------------------- the fold

namespace {

using FoldAggregate = QueryStatement::FoldAggregate;
using Sum = QueryStatement::Sum;

// The type under which the statement hands the fold its state.
constexpr char kFoldPointer[] = "qelvar-query-fold";

// The finaliser of MurmurHash3: spreads every bit of `h` over the result.
inline uint64_t mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

uint64_t hashBytes(const unsigned char *p, size_t n)
{
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = mix(h ^ word);
    }
    uint64_t tail = 0;
    if (n)
        std::memcpy(&tail, p, n);
    return mix(h ^ tail);
}

// Open addressing over a power of two of slots, at most half of them used.
inline size_t slotCount(size_t entries)
{
    return std::max<size_t>(16, std::bit_ceil(entries * 2 + 2));
}

// The distinct values of one grouping column, numbered as they are met.
// Neighbouring rows (the lines of one document) often share a value, so the
// value met last is tried before the hash.
class ValueTable {
public:
    enum class Kind : uint8_t { Null, Integer, Text }; // the engine's order

    // The number of the value; -1 for a value the fold does not group (a
    // real number or a blob: the engine compares those by rules of its own).
    int number(sqlite3_value *v)
    {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return numberOf(Kind::Null, 0, nullptr, 0);
        case SQLITE_INTEGER:
            return numberOf(Kind::Integer, sqlite3_value_int64(v), nullptr, 0);
        case SQLITE_TEXT: {
            const unsigned char *text = sqlite3_value_text(v);
            return numberOf(Kind::Text, 0, text, size_t(sqlite3_value_bytes(v)));
        }
        default:
            return -1;
        }
    }
    // The number of the value's text, the way the cross-tab names its
    // columns: NULL is the empty text, an integer its digits.
    int textNumber(sqlite3_value *v)
    {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return numberOf(Kind::Text, 0, nullptr, 0);
        case SQLITE_INTEGER: {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(v));
            return numberOf(Kind::Text, 0, reinterpret_cast<const unsigned char *>(digits),
                            size_t(end.ptr - digits));
        }
        case SQLITE_TEXT: {
            const unsigned char *text = sqlite3_value_text(v);
            return numberOf(Kind::Text, 0, text, size_t(sqlite3_value_bytes(v)));
        }
        default:
            return -1;
        }
    }

    int size() const { return int(m_entries.size()); }

    // The value as the engine's row gives it.
    QVariant value(int n) const
    {
        const Entry &e = m_entries[size_t(n)];
        switch (e.kind) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return QVariant::fromValue<qint64>(e.integer);
        case Kind::Text:
            break;
        }
        return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
    }
    QString text(int n) const
    {
        const std::string &t = m_entries[size_t(n)].text;
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }

    // The value numbers in the ORDER BY of the column: NULL first, integers
    // by size, texts byte by byte, a shorter text before a longer one it
    // begins.
    std::vector<uint32_t> inOrder() const
    {
        std::vector<uint32_t> numbers(m_entries.size());
        for (size_t i = 0; i < numbers.size(); ++i)
            numbers[i] = uint32_t(i);
        std::sort(numbers.begin(), numbers.end(),
                  [this](uint32_t a, uint32_t b) { return before(m_entries[a], m_entries[b]); });
        return numbers;
    }

private:
    struct Entry {
        Kind kind;
        qint64 integer;
        std::string text;
        uint64_t hash;
    };

    static bool same(const Entry &e, Kind kind, qint64 integer, const unsigned char *text,
                     size_t bytes)
    {
        if (e.kind != kind)
            return false;
        if (kind == Kind::Integer)
            return e.integer == integer;
        return e.text.size() == bytes &&
               (bytes == 0 || std::memcmp(e.text.data(), text, bytes) == 0);
    }
    static bool before(const Entry &a, const Entry &b)
    {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.kind == Kind::Integer)
            return a.integer < b.integer;
        const size_t common = std::min(a.text.size(), b.text.size());
        const int c = common ? std::memcmp(a.text.data(), b.text.data(), common) : 0;
        return c < 0 || (c == 0 && a.text.size() < b.text.size());
    }

    int numberOf(Kind kind, qint64 integer, const unsigned char *text, size_t bytes)
    {
        if (m_last >= 0 && same(m_entries[size_t(m_last)], kind, integer, text, bytes))
            return m_last;
        const uint64_t hash = kind == Kind::Text ? hashBytes(text, bytes)
                                                 : mix(uint64_t(integer) ^ (uint64_t(kind) << 62));
        if (m_slots.empty())
            m_slots.assign(slotCount(0), -1);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (; m_slots[i] >= 0; i = (i + 1) & mask) {
            const Entry &e = m_entries[size_t(m_slots[i])];
            if (e.hash == hash && same(e, kind, integer, text, bytes))
                return m_last = m_slots[i];
        }
        const int n = int(m_entries.size());
        m_entries.push_back(
            {kind, integer,
             bytes ? std::string(reinterpret_cast<const char *>(text), bytes) : std::string(),
             hash});
        m_slots[i] = n;
        if (m_entries.size() * 2 > m_slots.size())
            rehash();
        return m_last = n;
    }
    void rehash()
    {
        m_slots.assign(slotCount(m_entries.size()), -1);
        const size_t mask = m_slots.size() - 1;
        for (size_t n = 0; n < m_entries.size(); ++n) {
            size_t i = m_entries[n].hash & mask;
            while (m_slots[i] >= 0)
                i = (i + 1) & mask;
            m_slots[i] = int(n);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<int> m_slots; // entry number, -1 for a free slot
    int m_last = -1;
};

// Keys of a fixed number of value numbers, numbered as they are met. While
// the numbers of a key fit side by side in 64 bits (up to four grouping
// columns of any likely size), the key is kept whole in its slot and
// finding it takes one look at the table; otherwise keys are told apart by
// hash and then compared.
class KeyTable {
public:
    explicit KeyTable(int width) : m_width(size_t(width)), m_bits(width > 2 ? 64 / width : 32) {}

    int size() const { return m_size; }
    const uint32_t *key(int n) const { return m_keys.data() + size_t(n) * m_width; }

    // Starts fetching the slot of `key` from memory while the caller does
    // other work.
    void prefetch(const uint32_t *key)
    {
        uint64_t tag = 0;
        if (!m_slots.empty() && m_packed && pack(key, tag))
            __builtin_prefetch(&m_slots[mix(tag) & (m_slots.size() - 1)]);
    }

    // The number of `key`; a new key gets the next one.
    int find(const uint32_t *key)
    {
        uint64_t tag = 0;
        if (m_packed && !pack(key, tag)) {
            m_packed = false;
            rehash();
        }
        if (!m_packed)
            tag = hashOf(key);
        if (m_slots.empty())
            m_slots.resize(slotCount(0));
        const size_t mask = m_slots.size() - 1;
        size_t i = mix(tag) & mask;
        for (; m_slots[i].number >= 0; i = (i + 1) & mask) {
            const Slot &s = m_slots[i];
            if (s.tag == tag && (m_packed || sameKey(s.number, key)))
                return s.number;
        }
        const int n = m_size++;
        m_keys.insert(m_keys.end(), key, key + m_width);
        m_slots[i] = {tag, n};
        if (size_t(m_size) * 2 > m_slots.size())
            rehash();
        return n;
    }

private:
    struct Slot {
        uint64_t tag = 0; // the key itself, or its hash
        int number = -1;  // -1: free
    };

    bool pack(const uint32_t *key, uint64_t &tag) const
    {
        for (size_t c = 0; c < m_width; ++c) {
            if (m_bits < 32 && key[c] >> m_bits)
                return false;
            tag = (tag << m_bits) | key[c];
        }
        return true;
    }
    uint64_t hashOf(const uint32_t *key) const
    {
        uint64_t hash = 0;
        for (size_t c = 0; c < m_width; ++c)
            hash = (hash + key[c]) * 0x9e3779b97f4a7c15ULL;
        return hash;
    }
    bool sameKey(int n, const uint32_t *key) const
    {
        const uint32_t *stored = this->key(n);
        for (size_t c = 0; c < m_width; ++c)
            if (stored[c] != key[c])
                return false;
        return true;
    }
    void rehash()
    {
        m_slots.assign(slotCount(size_t(m_size)), Slot{});
        const size_t mask = m_slots.size() - 1;
        for (int n = 0; n < m_size; ++n) {
            uint64_t tag = 0;
            if (!m_packed || !pack(this->key(n), tag))
                tag = hashOf(this->key(n));
            size_t i = mix(tag) & mask;
            while (m_slots[i].number >= 0)
                i = (i + 1) & mask;
            m_slots[i] = {tag, n};
        }
    }

    size_t m_width;
    int m_bits; // per number in a whole key
    bool m_packed = true;
    int m_size = 0;
    std::vector<uint32_t> m_keys;
    std::vector<Slot> m_slots;
};

// The running sums of the inputs, one row of them per group (or cell), led
// by the marks of the inputs that had a value at all (a SUM of nothing but
// NULL is NULL): a row is one piece of memory, looked at once per line.
class Sums {
public:
    explicit Sums(int width) : m_width(size_t(width)) {}

    void grow(int rows) { m_rows.resize(size_t(rows) * (m_width + 1), 0); }
    // False when a sum would leave 64 bits.
    bool add(int row, const qint64 *values, qint64 present)
    {
        qint64 *r = m_rows.data() + size_t(row) * (m_width + 1);
        r[0] |= present;
        for (size_t i = 0; i < m_width; ++i)
            if ((present >> i) & 1 && __builtin_add_overflow(r[1 + i], values[i], &r[1 + i]))
                return false;
        return true;
    }

    // Adds row `from` of `other` (of the same width) to row `row`.
    bool addRow(int row, const Sums &other, int from)
    {
        const qint64 *r = other.m_rows.data() + size_t(from) * (m_width + 1);
        return add(row, r + 1, r[0]);
    }

    // One aggregate column as the grouping statement computes it.
    QVariant aggregate(int row, const FoldAggregate &a) const
    {
        const qint64 *r = m_rows.data() + size_t(row) * (m_width + 1);
        const qint64 sum = r[1 + a.input];
        const bool seen = (r[0] >> a.input) & 1;
        switch (a.kind) {
        case Sum::Total:
            return QVariant::fromValue<qint64>(seen ? sum : 0);
        case Sum::Plain:
            return seen ? QVariant::fromValue<qint64>(sum) : QVariant();
        case Sum::Rate: {
            // CASE WHEN SUM(r) > 0 THEN 100.0 * SUM(d) / SUM(r) ELSE 0.0 END,
            // in the engine's steps: the integers become doubles first.
            const qint64 required = r[1 + a.required];
            if (!((r[0] >> a.required) & 1) || required <= 0)
                return 0.0;
            if (!seen)
                return {};
            return 100.0 * double(sum) / double(required);
        }
        }
        return {};
    }

private:
    size_t m_width;
    std::vector<qint64> m_rows;
};

// Sorts (key, group) pairs by key, whose `bits` low bits are significant:
// least significant digits first, each pass stable.
void radixSort(std::vector<std::pair<uint64_t, uint32_t>> &pairs, int bits)
{
    constexpr int kDigit = 11;
    constexpr size_t kBuckets = size_t(1) << kDigit;
    std::vector<std::pair<uint64_t, uint32_t>> other(pairs.size());
    std::vector<size_t> start(kBuckets + 1);
    for (int shift = 0; shift < bits; shift += kDigit) {
        std::fill(start.begin(), start.end(), 0);
        for (const auto &p : pairs)
            ++start[((p.first >> shift) & (kBuckets - 1)) + 1];
        for (size_t b = 1; b <= kBuckets; ++b)
            start[b] += start[b - 1];
        for (const auto &p : pairs)
            other[start[(p.first >> shift) & (kBuckets - 1)]++] = p;
        pairs.swap(other);
    }
}

} // namespace

// The fold's groups are those of every fold key, the pivot included: one
// hash table, one row of sums per group. The shown rows are then the runs
// of groups that share their grouping values (one group each without a
// pivot), in order, and a run's groups are its cross-tab cells.
struct QueryFold::State {
    explicit State(const QueryStatement &statement)
        : keyCount(statement.groupCount()), pivot(!statement.pivot().isEmpty()),
          inputCount(statement.foldInputCount()), aggregates(statement.foldAggregates()),
          columns(size_t(keyCount)), groups(keyCount + (pivot ? 1 : 0)), sums(inputCount),
          totals(inputCount), key(size_t(keyCount + 1)), values(size_t(inputCount))
    {
    }

    int arguments() const { return keyCount + (pivot ? 1 : 0) + inputCount; }

    // One row: grouping values, the pivot, the inputs. False when a value
    // does not fold.
    bool add(sqlite3_value **argv)
    {
        for (int c = 0; c < keyCount; ++c) {
            const int n = columns[size_t(c)].number(argv[c]);
            if (n < 0)
                return false;
            key[size_t(c)] = uint32_t(n);
        }
        if (pivot) {
            const int n = pivotValues.textNumber(argv[keyCount]);
            if (n < 0)
                return false;
            key[size_t(keyCount)] = uint32_t(n);
        }
        groups.prefetch(key.data());
        sqlite3_value **in = argv + keyCount + (pivot ? 1 : 0);
        qint64 present = 0;
        for (int i = 0; i < inputCount; ++i) {
            switch (sqlite3_value_type(in[i])) {
            case SQLITE_INTEGER:
                values[size_t(i)] = sqlite3_value_int64(in[i]);
                present |= qint64(1) << i;
                break;
            case SQLITE_NULL:
                break;
            default:
                return false;
            }
        }
        const int group = groups.find(key.data());
        if (group >= sumRows) {
            sumRows = std::max(1024, sumRows * 2);
            sums.grow(sumRows);
        }
        return sums.add(group, values.data(), present);
    }

    // Puts the groups in the grouping statement's order and adds up the
    // shown rows. False when a row's total would leave 64 bits.
    bool finish()
    {
        const size_t count = size_t(groups.size());
        std::vector<std::vector<uint32_t>> rank;
        int bits = 0;
        for (const ValueTable &c : columns) {
            byRank.push_back(c.inOrder());
            rank.emplace_back(byRank.back().size());
            for (size_t r = 0; r < byRank.back().size(); ++r)
                rank.back()[byRank.back()[r]] = uint32_t(r);
            widths.push_back(std::bit_width(uint32_t(c.size())));
            bits += widths.back();
        }
        order.resize(count);
        // Where the shown row of each group in order starts.
        std::vector<bool> starts(count);
        if (bits <= 64) {
            // The ranks side by side in one number, the first column highest;
            // the number tells the values too, so the groups' keys are not
            // looked at again.
            std::vector<std::pair<uint64_t, uint32_t>> keyed(count);
            for (size_t g = 0; g < count; ++g) {
                uint64_t p = 0;
                const uint32_t *k = groups.key(int(g));
                for (size_t c = 0; c < rank.size(); ++c)
                    p = (p << widths[c]) | rank[c][k[c]];
                keyed[g] = {p, uint32_t(g)};
            }
            radixSort(keyed, bits);
            for (size_t i = 0; i < count; ++i) {
                order[i] = keyed[i].second;
                starts[i] = i == 0 || keyed[i].first != keyed[i - 1].first;
                if (starts[i])
                    packed.push_back(keyed[i].first);
            }
        } else {
            const auto compare = [&](uint32_t a, uint32_t b) {
                const uint32_t *ka = groups.key(int(a)), *kb = groups.key(int(b));
                for (size_t c = 0; c < rank.size(); ++c)
                    if (rank[c][ka[c]] != rank[c][kb[c]])
                        return rank[c][ka[c]] < rank[c][kb[c]] ? -1 : 1;
                return 0;
            };
            for (size_t g = 0; g < count; ++g)
                order[g] = uint32_t(g);
            std::stable_sort(order.begin(), order.end(),
                             [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
            for (size_t i = 0; i < count; ++i)
                starts[i] = i == 0 || compare(order[i - 1], order[i]) != 0;
        }
        totals.grow(int(count));
        for (size_t i = 0; i < count; ++i) {
            if (starts[i])
                rowStart.push_back(uint32_t(i));
            if (!totals.addRow(int(rowStart.size()) - 1, sums, int(order[i])))
                return false;
        }
        rowStart.push_back(uint32_t(count));

        shown.resize(columns.size());
        for (size_t c = 0; c < columns.size(); ++c)
            for (int n = 0; n < columns[c].size(); ++n)
                shown[c].push_back(columns[c].value(n));
        return true;
    }

    int rowCount() const { return int(rowStart.size()) - 1; }

    // The grouping values' numbers of shown row `i`.
    void keyOf(int i, uint32_t *out) const
    {
        if (packed.empty()) {
            std::copy_n(groups.key(int(order[rowStart[size_t(i)]])), keyCount, out);
            return;
        }
        uint64_t p = packed[size_t(i)];
        for (int c = keyCount - 1; c >= 0; --c) {
            out[c] = byRank[size_t(c)][p & ((uint64_t(1) << widths[size_t(c)]) - 1)];
            p >>= widths[size_t(c)];
        }
    }

    const int keyCount; // grouping columns, the pivot not counted
    const bool pivot;
    const int inputCount;
    const std::vector<FoldAggregate> aggregates;

    std::vector<ValueTable> columns;
    ValueTable pivotValues; // by their texts
    KeyTable groups;        // of the grouping values and the pivot
    Sums sums;              // per group
    int sumRows = 0;
    bool unfoldable = false;

    // After finish(): the groups in order, where each shown row's groups
    // begin (one more for the end), its sums and, when they fit in one
    // number, the ranks of its grouping values.
    std::vector<uint32_t> order;
    std::vector<uint32_t> rowStart;
    Sums totals;
    std::vector<uint64_t> packed;
    std::vector<std::vector<uint32_t>> byRank; // value numbers in order, per column
    std::vector<int> widths;                   // bits of a column's rank
    std::vector<std::vector<QVariant>> shown;  // value of each number, per column

    // One row's scratch.
    std::vector<uint32_t> key;
    std::vector<qint64> values;
};

namespace {

void foldStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *state =
        argc > 0 ? static_cast<QueryFold::State *>(sqlite3_value_pointer(argv[0], kFoldPointer))
                 : nullptr;
    if (!state || argc != 1 + state->arguments()) {
        sqlite3_result_error(context, "the query fold is called by the program only", -1);
        return;
    }
    try {
        if (!state->add(argv + 1)) {
            // Stops the statement; the engine groups the rows instead.
            state->unfoldable = true;
            sqlite3_result_error(context, "the query fold cannot add this value", -1);
        }
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (...) {
        // Nothing may unwind through the engine.
        sqlite3_result_error(context, "the query fold failed", -1);
    }
}

void foldFinal(sqlite3_context *context)
{
    sqlite3_result_null(context);
}

// Prepares the fold statement. The fold function lives on the connection;
// the first fold on a connection makes it.
sqlite3_stmt *prepareFold(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK &&
        QByteArray(sqlite3_errmsg(db))
            .startsWith(QByteArray("no such function: ") + QueryStatement::FoldFunctionName())) {
        sqlite3_create_function_v2(db, QueryStatement::FoldFunctionName(), -1,
                                   SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, foldStep,
                                   foldFinal, nullptr);
        rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    }
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        throw StoreError(
            QStringLiteral("查询语句有误：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    return stmt;
}

} // namespace

QueryFold::QueryFold(std::unique_ptr<State> state, QList<DataField> fields)
    : m_state(std::move(state)), m_fields(std::move(fields))
{
    for (int n = 0; n < m_state->pivotValues.size(); ++n)
        m_pivotValues << m_state->pivotValues.text(n);
}

QueryFold::~QueryFold() = default;

std::unique_ptr<QueryFold> QueryFold::Run(Book &book, const QueryStatement &statement)
{
    if (statement.foldSql().isEmpty() || book.dialect().name() != QLatin1String("sqlite"))
        return nullptr;
    auto state = std::make_unique<State>(statement);
    sqlite3 *db = sqliteHandle(book);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(
        prepareFold(db, statement.foldSql().text.toUtf8()), sqlite3_finalize);
    sqlite3_bind_pointer(stmt.get(), 1, state.get(), kFoldPointer, nullptr);
    for (int i = 0; i < statement.foldSql().binds.size(); ++i)
        BindSqliteValue(stmt.get(), i + 2, statement.foldSql().binds.at(i));

    // The grouping columns after the fold give their declared types.
    QList<DataField> fields;
    for (int c = 1; c < sqlite3_column_count(stmt.get()); ++c)
        fields << hinted(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)), statement.hints(),
                         sqlite3_column_decltype(stmt.get(), c));
    for (size_t c = size_t(statement.foldKeyCount()); c < statement.columns().size(); ++c)
        fields << hinted(statement.columns()[c].field, statement.hints(), nullptr);

    if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
        if (state->unfoldable)
            return nullptr;
        throw StoreError(QStringLiteral("查询失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    if (!state->finish())
        return nullptr;
    return std::unique_ptr<QueryFold>(new QueryFold(std::move(state), std::move(fields)));
}

int QueryFold::groupCount() const
{
    return m_state->rowCount();
}

void QueryFold::group(int i, QVariantList &row) const
{
    const State &s = *m_state;
    uint32_t *key = m_state->key.data();
    s.keyOf(i, key);
    for (int c = 0; c < s.keyCount; ++c)
        row << s.shown[size_t(c)][key[c]];
    for (const FoldAggregate &a : s.aggregates)
        row << s.totals.aggregate(i, a);
}

std::unique_ptr<DataSet> QueryFold::dataSet() const
{
    auto set = std::make_unique<DataSet>();
    set->setFields(m_fields);
    // The grouping values are handed over where the fold keeps them; only
    // the aggregates are made for each row.
    const State &s = *m_state;
    uint32_t *key = m_state->key.data();
    std::vector<QVariant> totals(s.aggregates.size());
    std::vector<const QVariant *> row(size_t(s.keyCount) + s.aggregates.size());
    for (size_t a = 0; a < totals.size(); ++a)
        row[size_t(s.keyCount) + a] = &totals[a];
    set->reserveRecords(groupCount());
    for (int i = 0; i < groupCount(); ++i) {
        s.keyOf(i, key);
        for (int c = 0; c < s.keyCount; ++c)
            row[size_t(c)] = &s.shown[size_t(c)][key[c]];
        for (size_t a = 0; a < totals.size(); ++a)
            totals[a] = s.totals.aggregate(i, s.aggregates[a]);
        set->appendRecord(row.data(), qsizetype(row.size()));
    }
    set->open();
    return set;
}

void QueryFold::cells(int i, std::vector<std::pair<int, QVariant>> &out) const
{
    const State &s = *m_state;
    out.clear();
    if (!s.pivot)
        return;
    for (uint32_t at = s.rowStart[size_t(i)]; at < s.rowStart[size_t(i) + 1]; ++at) {
        const int g = int(s.order[at]);
        out.emplace_back(int(s.groups.key(g)[s.keyCount]),
                         s.sums.aggregate(g, s.aggregates.front()));
    }
}

} // namespace qelvar
