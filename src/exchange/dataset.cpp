/*
 * Holds records in column form: one Column per field, with a typed vector chosen by storageOf and
 * a null flag per record, plus m_view, the list of record indexes that filtering and sorting
 * rebuild. Rows are positions in the view and records are positions in storage; record() maps one
 * to the other. Values enter through convert(), which turns each accepted QVariant into its
 * column's stored form, and leave through storedValue(). Editing moves through Browse, Edit and
 * Insert states with a backup of the current record. Changes to the view's shape run under
 * ReshapeGuard and emit signals that keep attached views in step.
 */
#include "exchange/dataset.h"

#include "store/decimal4.h"
#include "store/storeerror.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qelvar {

namespace {

enum class Storage { Int, Real, Text, Blob };

// Money and decimal fields share Int storage with integers and booleans, because they are kept as
// scaled integers. Date, DateTime, Memo and every type not listed fall to Text.
Storage storageOf(ColType type)
{
    switch (type) {
    case ColType::Integer:
    case ColType::AutoNumber:
    case ColType::Currency:
    case ColType::Decimal:
    case ColType::Boolean:
        return Storage::Int;
    case ColType::Double:
        return Storage::Real;
    case ColType::Binary:
        return Storage::Blob;
    default:
        return Storage::Text;
    }
}

[[noreturn]] void cannotConvert(const DataField &field, const QVariant &value)
{
    throw StoreError(QStringLiteral("“%1”不能作为%2的取值").arg(value.toString(), field.title()));
}

// Only integer QVariant types count. Bool, Double and strings are not integral here, so convert()
// handles them on their own paths.
bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// After trimming, accepts True or False in any case, 1 or 0, 是 or 否, and √ for true. Anything else
// gives no value, so callers can refuse it.
std::optional<bool> readBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t == u"1" || t == u"是" || t == u"√")
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t == u"0" || t == u"否")
        return false;
    return std::nullopt;
}

QString formatNumber(Decimal4 value, const QString &format)
{
    return format.isEmpty() ? value.toText() : value.format(format);
}

// A pattern is applied through Decimal4, so the double is first brought to four places.
// Infinities, NaN and values Decimal4 rejects are shown in the shortest form that reads back to
// the same double.
QString formatDouble(double value, const QString &format)
{
    if (!format.isEmpty() && std::isfinite(value)) {
        try {
            return Decimal4::fromDouble(value).format(format);
        } catch (const DecimalError &) {
            // Too large for the pattern's arithmetic: shown plainly below.
        }
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Set while rows are inserted, removed or rebuilt: a view that moves its own
// cursor while it takes in the change must not move the data set's (which
// would save or drop the very record being changed).
class ReshapeGuard {
public:
    // Saves the flag's old value and restores it on destruction, so guards can nest and an
    // exception still resets the flag.
    explicit ReshapeGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~ReshapeGuard() { m_flag = m_old; }
    ReshapeGuard(const ReshapeGuard &) = delete;
    ReshapeGuard &operator=(const ReshapeGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// Only the vector that matches storage is filled. nulls runs alongside it, and every column of a
// DataSet holds m_recordCount entries.
struct DataSet::Column {
    Storage storage = Storage::Text;
    std::vector<qint64> ints;
    std::vector<double> reals;
    std::vector<QString> texts;
    std::vector<QByteArray> blobs;
    std::vector<bool> nulls;
};

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::setFields(const QList<DataField> &fields)
{
    // close() empties the records first, so storage never holds values laid out for the old
    // fields.
    close();
    m_fields = fields;
    m_columns.clear();
    for (const DataField &f : m_fields) {
        auto column = std::make_unique<Column>();
        column->storage = storageOf(f.type);
        m_columns.push_back(std::move(column));
    }
    // Texts naming the old fields would no longer read.
    m_sortText.clear();
    m_sort = {};
    m_filterText.clear();
    m_filter = {};
}

// Names match case-insensitively; the first match wins, and -1 means there is no such field.
int DataSet::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void DataSet::setFieldCaption(const QString &name, const QString &caption)
{
    const int i = fieldIndex(name);
    if (i >= 0)
        m_fields[i].caption = caption;
}

void DataSet::setFieldFormat(const QString &name, const QString &format)
{
    const int i = fieldIndex(name);
    if (i >= 0)
        m_fields[i].displayFormat = format;
}

// ---------------------------------------------------------------- storage

QVariant DataSet::convert(int column, const QVariant &value) const
{
    const DataField &f = m_fields.at(column);
    // A NULL or invalid input gives an invalid QVariant, which storeValue records as NULL whatever
    // the field type.
    if (!value.isValid() || value.isNull())
        return {};
    bool ok = true;
    switch (f.type) {
    case ColType::Currency:
    case ColType::Decimal:
        // An integer is ten-thousandths, as the book stores it; a double or a
        // text is the value itself.
        if (isIntegral(value))
            return QVariant::fromValue<qint64>(value.toLongLong());
        // The double 12.5 becomes 125000, and the text "12.5" parses to the same raw value, while
        // the integer 12 is taken as 0.0012.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            try {
                return QVariant::fromValue<qint64>(Decimal4::fromDouble(value.toDouble()).raw());
            } catch (const DecimalError &) {
                cannotConvert(f, value);
            }
        }
        if (const auto d = Decimal4::parse(value.toString()))
            return QVariant::fromValue<qint64>(d->raw());
        cannotConvert(f, value);
    case ColType::Integer:
    case ColType::AutoNumber: {
        if (value.typeId() == QMetaType::Bool)
            return QVariant::fromValue<qint64>(value.toBool() ? 1 : 0);
        // A double must be whole and below 9.2e18 in size to fit a qint64: 3.0 gives 3, while 3.5
        // is refused.
        if (value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            if (std::trunc(d) == d && std::abs(d) < 9.2e18)
                return QVariant::fromValue<qint64>(qint64(d));
            cannotConvert(f, value);
        }
        // Strings are trimmed first; an empty or non-numeric string fails toLongLong and is
        // refused.
        const qint64 n =
            isIntegral(value) ? value.toLongLong() : value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            cannotConvert(f, value);
        return QVariant::fromValue<qint64>(n);
    }
    case ColType::Double: {
        // Text is trimmed and parsed; any other type goes through QVariant's own conversion, which
        // reports failure through ok.
        const double d = value.typeId() == QMetaType::QString
                             ? value.toString().trimmed().toDouble(&ok)
                             : value.toDouble(&ok);
        if (!ok)
            cannotConvert(f, value);
        return d;
    }
    case ColType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        // Integers are true when non-zero; anything else is read as text through readBool.
        if (isIntegral(value))
            return value.toLongLong() != 0;
        if (const auto b = readBool(value.toString()))
            return *b;
        cannotConvert(f, value);
    }
    // Dates are kept as ISO text. A date-time keeps only its date, and any other value is stored
    // as its string form unchecked.
    case ColType::Date:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(Qt::ISODate);
        return value.toString();
    case ColType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date alone is given midnight in the same yyyy-MM-dd HH:mm:ss form.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        return value.toString();
    case ColType::Binary:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

// Adds one NULL slot to every column. A caller with an open set must still add the record to
// m_view itself.
void DataSet::appendStorage()
{
    for (auto &c : m_columns) {
        switch (c->storage) {
        case Storage::Int:
            c->ints.push_back(0);
            break;
        case Storage::Real:
            c->reals.push_back(0);
            break;
        case Storage::Text:
            c->texts.emplace_back();
            break;
        case Storage::Blob:
            c->blobs.emplace_back();
            break;
        }
        c->nulls.push_back(true);
    }
    ++m_recordCount;
}

// Erases the record from every column, then renumbers the view so that each index above it moves
// down by one. The row must already be out of m_view, or the view would point at the next record.
void DataSet::eraseStorage(int record)
{
    for (auto &c : m_columns) {
        switch (c->storage) {
        case Storage::Int:
            c->ints.erase(c->ints.begin() + record);
            break;
        case Storage::Real:
            c->reals.erase(c->reals.begin() + record);
            break;
        case Storage::Text:
            c->texts.erase(c->texts.begin() + record);
            break;
        case Storage::Blob:
            c->blobs.erase(c->blobs.begin() + record);
            break;
        }
        c->nulls.erase(c->nulls.begin() + record);
    }
    --m_recordCount;
    for (int &r : m_view) {
        if (r > record)
            --r;
    }
}

void DataSet::storeValue(int record, int column, const QVariant &value)
{
    Column &c = *m_columns[column];
    // An invalid value stores NULL with a zero or empty placeholder, so the typed vector keeps one
    // entry per record. A Bool is read through toBool, because Boolean fields keep 0 or 1 in Int
    // storage.
    const bool null = !value.isValid();
    c.nulls[record] = null;
    switch (c.storage) {
    case Storage::Int:
        c.ints[record] = null ? 0
                              : (value.typeId() == QMetaType::Bool ? qint64(value.toBool())
                                                                   : value.toLongLong());
        break;
    case Storage::Real:
        c.reals[record] = null ? 0.0 : value.toDouble();
        break;
    case Storage::Text:
        c.texts[record] = null ? QString() : value.toString();
        break;
    case Storage::Blob:
        c.blobs[record] = null ? QByteArray() : value.toByteArray();
        break;
    }
}

QVariant DataSet::storedValue(int record, int column) const
{
    const Column &c = *m_columns[column];
    if (c.nulls[record])
        return {};
    switch (c.storage) {
    case Storage::Int:
        // Boolean fields come back as bool and other Int columns as qint64, so a value read and
        // written back keeps its type.
        if (m_fields.at(column).type == ColType::Boolean)
            return c.ints[record] != 0;
        return QVariant::fromValue<qint64>(c.ints[record]);
    case Storage::Real:
        return c.reals[record];
    case Storage::Text:
        return c.texts[record];
    case Storage::Blob:
        return c.blobs[record];
    }
    return {};
}

void DataSet::addRecord(const QVariantList &values)
{
    // Every value is converted before the record is added, so a value that convert() refuses
    // throws with nothing stored. Values missing at the end become NULL. On a closed set the
    // record goes into storage only and appears in the view at the next open().
    QVariantList converted;
    converted.reserve(m_fields.size());
    for (int i = 0; i < fieldCount(); ++i)
        converted << convert(i, i < values.size() ? values.at(i) : QVariant());
    const int row = int(m_view.size());
    const ReshapeGuard guard(m_reshaping);
    if (isOpen())
        Q_EMIT rowAboutToBeInserted(row);
    appendStorage();
    for (int i = 0; i < fieldCount(); ++i)
        storeValue(m_recordCount - 1, i, converted.at(i));
    if (isOpen()) {
        m_view.push_back(m_recordCount - 1);
        Q_EMIT rowInserted(row);
    }
}

void DataSet::reserveRecords(int count)
{
    // Reserves room in every column for count more records beyond those held; zero or less does
    // nothing.
    if (count <= 0)
        return;
    const size_t want = size_t(m_recordCount) + size_t(count);
    for (auto &c : m_columns) {
        switch (c->storage) {
        case Storage::Int:
            c->ints.reserve(want);
            break;
        case Storage::Real:
            c->reals.reserve(want);
            break;
        case Storage::Text:
            c->texts.reserve(want);
            break;
        case Storage::Blob:
            c->blobs.reserve(want);
            break;
        }
        c->nulls.reserve(want);
    }
}

// True when convert() would give `value` back as it is (or NULL for it): the
// value can then be stored without a converted copy.
bool DataSet::isStoredAs(int column, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return true;
    const int type = value.typeId();
    switch (m_columns[size_t(column)]->storage) {
    case Storage::Int:
        // Boolean columns take only a bool and other Int columns only a qint64, since an int or a
        // text would need convert() to reach that form.
        return m_fields.at(column).type == ColType::Boolean ? type == QMetaType::Bool
                                                            : type == QMetaType::LongLong;
    case Storage::Real:
        return type == QMetaType::Double;
    case Storage::Text:
        return type == QMetaType::QString;
    case Storage::Blob:
        return type == QMetaType::QByteArray;
    }
    return false;
}

// Adds a converted value (or one isStoredAs() takes) to the end of its
// column, as storeValue() would write it into a new record.
void DataSet::pushStored(int column, const QVariant &value, bool null)
{
    Column &c = *m_columns[size_t(column)];
    c.nulls.push_back(null);
    switch (c.storage) {
    case Storage::Int:
        // A qint64 is read straight from the variant's data, without a conversion call.
        if (null)
            c.ints.push_back(0);
        else if (value.typeId() == QMetaType::LongLong)
            c.ints.push_back(*static_cast<const qint64 *>(value.constData()));
        else
            c.ints.push_back(value.typeId() == QMetaType::Bool ? qint64(value.toBool())
                                                               : value.toLongLong());
        break;
    case Storage::Real:
        c.reals.push_back(null ? 0.0 : value.toDouble());
        break;
    case Storage::Text:
        if (null)
            c.texts.emplace_back();
        else if (value.typeId() == QMetaType::QString)
            c.texts.push_back(*static_cast<const QString *>(value.constData()));
        else
            c.texts.push_back(value.toString());
        break;
    case Storage::Blob:
        c.blobs.push_back(null ? QByteArray() : value.toByteArray());
        break;
    }
}

void DataSet::appendRecord(const QVariant *values, qsizetype count)
{
    // Fields past count are missing and become NULL.
    const QVariant missing;
    appendGiven([&](int i) -> const QVariant & { return i < count ? values[i] : missing; });
}

void DataSet::appendRecord(const QVariant *const *values, qsizetype count)
{
    // As above, for an array of pointers to values.
    const QVariant missing;
    appendGiven([&](int i) -> const QVariant & { return i < count ? *values[i] : missing; });
}

// `given(i)` is the value of field i.
template <typename Given> void DataSet::appendGiven(const Given &given)
{
    const int n = fieldCount();
    // An open set goes through addRecord, which converts every value, adds the row to the view and
    // emits the insert signals.
    if (isOpen()) {
        // Shown at once, with the notifications a view takes it in by.
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values << given(i);
        addRecord(values);
        return;
    }
    // When every value already has its stored form, the values are pushed without copies. A single
    // value that lacks it sends the whole record down the converting path.
    bool asStored = true;
    for (int i = 0; i < n && asStored; ++i)
        asStored = isStoredAs(i, given(i));
    if (asStored) {
        for (int i = 0; i < n; ++i) {
            const QVariant &v = given(i);
            pushStored(i, v, !v.isValid() || v.isNull());
        }
    } else {
        // Every value is converted before any is stored, so that one that
        // does not convert leaves no part of the record behind.
        QVarLengthArray<QVariant, 16> converted;
        converted.reserve(n);
        for (int i = 0; i < n; ++i)
            converted.append(convert(i, given(i)));
        for (int i = 0; i < n; ++i)
            pushStored(i, converted[i], !converted[i].isValid());
    }
    // The count grows only after every column has its new entry, so all columns stay the same
    // length.
    ++m_recordCount;
}

// ---------------------------------------------------------------- view

int DataSet::record(int row) const
{
    // The message numbers rows from 1, so row 4 reads as record 5.
    if (row < 0 || row >= int(m_view.size()))
        throw StoreError(QStringLiteral("没有第 %1 条记录").arg(row + 1));
    return m_view[size_t(row)];
}

int DataSet::recordCount() const
{
    // A closed set reports no rows, even while its storage holds records appended before open().
    return isOpen() ? int(m_view.size()) : 0;
}

bool DataSet::matches(int rec) const
{
    // All conditions must hold. A condition's field index addresses both m_fields and m_columns.
    for (const RecordFilter::Condition &c : m_filter.conditions()) {
        const DataField &f = m_fields.at(c.field);
        const Column &col = *m_columns[c.field];
        int order = 0; // record value compared with the condition's value
        // An Integer field holding 7 is compared as 70000, so a condition value of 70000 matches
        // it. __int128 keeps that product from overflowing.
        if (f.isScaled() || f.isInteger()) {
            // A NULL counts as 0; integers are compared in ten-thousandths.
            const __int128 mine = __int128(col.nulls[rec] ? 0 : col.ints[rec]) *
                                  (f.isInteger() ? Decimal4::kScale : 1);
            const __int128 other = c.value.toLongLong();
            order = mine < other ? -1 : (mine > other ? 1 : 0);
        } else if (f.type == ColType::Double) {
            const double mine = col.nulls[rec] ? 0.0 : col.reals[rec];
            const double other = c.value.toDouble();
            order = mine < other ? -1 : (mine > other ? 1 : 0);
        } else if (f.type == ColType::Boolean) {
            // A NULL counts as false, so it equals False.
            const int mine = (!col.nulls[rec] && col.ints[rec] != 0) ? 1 : 0;
            order = mine - (c.value.toBool() ? 1 : 0);
        } else {
            // Texts compare by code unit and case-sensitively, unlike the sort. A NULL text is
            // held as an empty string and compares as one.
            order = QString::compare(col.texts[rec], c.value.toString());
        }
        bool ok = false;
        switch (c.op) {
        case RecordFilter::Op::Equal:
            ok = order == 0;
            break;
        case RecordFilter::Op::NotEqual:
            ok = order != 0;
            break;
        case RecordFilter::Op::Less:
            ok = order < 0;
            break;
        case RecordFilter::Op::Greater:
            ok = order > 0;
            break;
        case RecordFilter::Op::LessEqual:
            ok = order <= 0;
            break;
        case RecordFilter::Op::GreaterEqual:
            ok = order >= 0;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

void DataSet::rebuildView()
{
    m_view.clear();
    // An inactive set shows no rows.
    if (m_state == State::Inactive)
        return;
    m_view.reserve(size_t(m_recordCount));
    // A filter applies only while filtering is on; its text can be set while filtering is off and
    // takes effect later.
    const bool filtering = m_filtered && !m_filter.isEmpty();
    for (int r = 0; r < m_recordCount; ++r) {
        if (!filtering || matches(r))
            m_view.push_back(r);
    }
    if (m_sort.isEmpty())
        return;

    // Texts are compared the way a Chinese clerk expects (by reading); the
    // collation keys are made once per record rather than once per comparison.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Keys are indexed by record, not by row, so the comparator can use the record numbers held in
    // m_view directly.
    std::vector<std::vector<QCollatorSortKey>> textKeys(m_sort.keys().size());
    for (qsizetype k = 0; k < m_sort.keys().size(); ++k) {
        const Column &col = *m_columns[m_sort.keys().at(k).field];
        if (col.storage != Storage::Text)
            continue;
        textKeys[k].reserve(size_t(m_recordCount));
        for (int r = 0; r < m_recordCount; ++r)
            textKeys[k].push_back(collator.sortKey(col.texts[r]));
    }
    const auto compare = [&](int a, int b) {
        for (qsizetype k = 0; k < m_sort.keys().size(); ++k) {
            const RecordSort::Key &key = m_sort.keys().at(k);
            const Column &col = *m_columns[key.field];
            int order = 0;
            // NULLs come first in ascending order.
            if (col.nulls[a] != col.nulls[b]) {
                order = col.nulls[a] ? -1 : 1;
            } else if (!col.nulls[a]) {
                switch (col.storage) {
                case Storage::Int:
                    order = col.ints[a] < col.ints[b] ? -1 : (col.ints[a] > col.ints[b] ? 1 : 0);
                    break;
                case Storage::Real:
                    order =
                        col.reals[a] < col.reals[b] ? -1 : (col.reals[a] > col.reals[b] ? 1 : 0);
                    break;
                case Storage::Text:
                    order = textKeys[k][a].compare(textKeys[k][b]);
                    // Texts that collate as equal fall back to exact comparison, so case variants
                    // still get a fixed order.
                    if (order == 0)
                        order = QString::compare(col.texts[a], col.texts[b]);
                    break;
                case Storage::Blob:
                    break;
                }
            }
            if (order != 0)
                return key.descending ? order > 0 : order < 0;
        }
        return false;
    };
    // stable_sort keeps records that are equal on every key in storage order.
    std::stable_sort(m_view.begin(), m_view.end(), compare);
}

void DataSet::changeView(const std::function<void()> &change, bool keepCurrent)
{
    // The current record stays current when it is still shown; otherwise
    // the first row is.
    const int keep = keepCurrent && m_current >= 0 && m_current < int(m_view.size())
                         ? m_view[size_t(m_current)]
                         : -1;
    {
        const ReshapeGuard guard(m_reshaping);
        Q_EMIT viewAboutToChange();
        change();
        rebuildView();
        m_current = m_view.empty() ? -1 : 0;
        if (keep >= 0) {
            const auto found = std::find(m_view.begin(), m_view.end(), keep);
            if (found != m_view.end())
                m_current = int(found - m_view.begin());
        }
        Q_EMIT viewChanged();
    }
    // currentChanged is sent after the guard ends, so a view reacting to it may move the cursor.
    Q_EMIT currentChanged(m_current);
}

void DataSet::open()
{
    // A pending edit or insert is settled before the view is rebuilt. Opening a set that is
    // already open still rebuilds the view and puts the cursor on row 0.
    postPending();
    changeView(
        [this] {
            if (m_state == State::Inactive)
                m_state = State::Browse;
        },
        false);
    Q_EMIT stateChanged(m_state);
}

void DataSet::close()
{
    // Nothing happens when the set is already closed and empty. Otherwise every record, the cursor
    // and any edit are dropped without posting.
    if (m_state == State::Inactive && m_recordCount == 0)
        return;
    changeView(
        [this] {
            m_state = State::Inactive;
            for (auto &c : m_columns) {
                c->ints.clear();
                c->reals.clear();
                c->texts.clear();
                c->blobs.clear();
                c->nulls.clear();
            }
            m_recordCount = 0;
            m_current = -1;
            m_backup.clear();
            m_modified = false;
        },
        false);
    Q_EMIT stateChanged(m_state);
}

void DataSet::setSortText(const QString &text)
{
    // The text is parsed before anything else, so if parsing throws, the old sort and any pending
    // edit are left as they were.
    RecordSort sort = RecordSort::parse(text, m_fields);
    postPending();
    changeView([&] {
        m_sortText = text;
        m_sort = std::move(sort);
    });
}

void DataSet::setFilterText(const QString &text)
{
    RecordFilter filter = RecordFilter::parse(text, m_fields);
    // While filtering is off the text is only stored: no edit is posted and the view is not
    // rebuilt.
    if (!m_filtered) {
        m_filterText = text;
        m_filter = std::move(filter);
        return;
    }
    postPending();
    changeView([&] {
        m_filterText = text;
        m_filter = std::move(filter);
    });
}

void DataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    postPending();
    changeView([&] { m_filtered = on; });
}

// ---------------------------------------------------------------- values

QVariant DataSet::value(int row, int column) const
{
    return storedValue(record(row), column);
}

bool DataSet::isNull(int row, int column) const
{
    // record() checks the row; the column must be a valid field index.
    return m_columns[column]->nulls[record(row)];
}

QString DataSet::valueText(int row, int column) const
{
    // Scaled values come out as Decimal4 text, doubles in shortest form, booleans as True or False
    // (which readBool reads back) and binary as empty.
    const QVariant v = value(row, column);
    if (!v.isValid())
        return {};
    const DataField &f = m_fields.at(column);
    if (f.isScaled())
        return Decimal4::fromRaw(v.toLongLong()).toText();
    switch (f.type) {
    case ColType::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ColType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ColType::Binary:
        return {};
    default:
        return v.toString();
    }
}

QString DataSet::displayText(int row, int column, const QString &format) const
{
    const QVariant v = value(row, column);
    if (!v.isValid())
        return {};
    const DataField &f = m_fields.at(column);
    // A non-empty format overrides the field's own. Integer fields with a pattern go through
    // Decimal4 and fall back to plain digits when it cannot hold them.
    const QString pattern = format.isEmpty() ? f.effectiveFormat() : format;
    if (f.isScaled())
        return formatNumber(Decimal4::fromRaw(v.toLongLong()), pattern);
    switch (f.type) {
    case ColType::Integer:
    case ColType::AutoNumber:
        if (pattern.isEmpty())
            return QString::number(v.toLongLong());
        try {
            return formatNumber(Decimal4::fromInt(v.toLongLong()), pattern);
        } catch (const DecimalError &) {
            return QString::number(v.toLongLong());
        }
    case ColType::Double:
        return formatDouble(v.toDouble(), pattern);
    case ColType::Boolean:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColType::Binary:
        return QStringLiteral("(二进制数据)");
    default:
        return v.toString();
    }
}

QVariant DataSet::sum(int column) const
{
    const DataField &f = m_fields.at(column);
    // Only rows in the view are summed, so a filter narrows the total, and NULLs add nothing. Int
    // storage is summed exactly and throws on qint64 overflow instead of wrapping. Non-numeric
    // fields and a closed set give an invalid QVariant.
    if (!f.isNumeric() || !isOpen())
        return {};
    const Column &c = *m_columns[column];
    if (c.storage == Storage::Real) {
        double total = 0;
        for (int r : m_view)
            total += c.nulls[r] ? 0.0 : c.reals[r];
        return total;
    }
    qint64 total = 0;
    for (int r : m_view) {
        if (!c.nulls[r] && __builtin_add_overflow(total, c.ints[r], &total))
            throw DecimalError(QStringLiteral("合计超出可以计算的范围"));
    }
    return QVariant::fromValue<qint64>(total);
}

QString DataSet::sumText(int column, const QString &format) const
{
    const QVariant total = sum(column);
    if (!total.isValid())
        return {};
    const DataField &f = m_fields.at(column);
    const QString pattern = format.isEmpty() ? f.effectiveFormat() : format;
    // A scaled sum is ten-thousandths: 12500 + 7500 = 20000, which shows as 2.00 with the Currency
    // default.
    if (f.isScaled())
        return formatNumber(Decimal4::fromRaw(total.toLongLong()), pattern);
    if (f.isInteger()) {
        if (pattern.isEmpty())
            return QString::number(total.toLongLong());
        try {
            return formatNumber(Decimal4::fromInt(total.toLongLong()), pattern);
        } catch (const DecimalError &) {
            return QString::number(total.toLongLong());
        }
    }
    return formatDouble(total.toDouble(), pattern);
}

// ---------------------------------------------------------------- cursor and editing

void DataSet::setCurrentRow(int row)
{
    // -1 is allowed and means no current row.
    if (row < -1 || row >= int(m_view.size()))
        throw StoreError(QStringLiteral("没有第 %1 条记录").arg(row + 1));
    if (row == m_current || m_reshaping)
        return;
    // Leaving the current row settles its edit or insert first.
    postPending();
    // Posting a new record that had to be dropped may have shifted the rows.
    if (row >= int(m_view.size()))
        row = int(m_view.size()) - 1;
    m_current = row;
    Q_EMIT currentChanged(m_current);
}

void DataSet::requireModifiable() const
{
    if (!isOpen())
        throw StoreError(QStringLiteral("数据集没有打开"));
    if (m_readOnly)
        throw StoreError(QStringLiteral("这些数据是只读的，不能修改"));
}

void DataSet::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void DataSet::edit()
{
    requireModifiable();
    if (isEditing())
        return;
    // Copies every value of the current record into m_backup so cancel() can restore it. A second
    // call while editing returns early and keeps the first backup.
    const int rec = record(m_current);
    m_backup.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_backup << storedValue(rec, i);
    m_modified = false;
    setState(State::Edit);
}

void DataSet::append()
{
    requireModifiable();
    postPending();
    // The new all-NULL record goes at the end of the view whatever the sort, and becomes current
    // in Insert state. m_onNewRecord runs last, after every signal, with the new row.
    const int row = int(m_view.size());
    {
        const ReshapeGuard guard(m_reshaping);
        Q_EMIT rowAboutToBeInserted(row);
        appendStorage();
        m_view.push_back(m_recordCount - 1);
        m_current = row;
        m_modified = false;
        m_backup.clear();
        m_state = State::Insert;
        Q_EMIT rowInserted(row);
    }
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
    if (m_onNewRecord)
        m_onNewRecord(*this, row);
}

void DataSet::setValue(int column, const QVariant &value)
{
    requireModifiable();
    if (column < 0 || column >= fieldCount())
        throw StoreError(QStringLiteral("没有第 %1 个字段").arg(column + 1));
    // Conversion runs before edit(), so a refused value leaves the state and backup untouched. A
    // value set in Browse starts an edit implicitly.
    const QVariant converted = convert(column, value);
    if (!isEditing())
        edit();
    storeValue(record(m_current), column, converted);
    m_modified = true;
    Q_EMIT valueChanged(m_current, column);
}

bool DataSet::setText(int column, const QString &text)
{
    const DataField &f = m_fields.at(column);
    // Returns false instead of throwing for text that does not parse. Blank text stores NULL,
    // except in Text and Memo fields, which keep an empty string. A Text or Memo value longer than
    // size characters is refused.
    const QString t = f.isText() ? text : text.trimmed();
    if (t.isEmpty() && f.type != ColType::Text && f.type != ColType::Memo) {
        setValue(column, QVariant());
        return true;
    }
    QVariant v;
    if (f.isScaled()) {
        const auto d = Decimal4::parse(t);
        if (!d)
            return false;
        v = QVariant::fromValue<qint64>(d->raw());
    } else if (f.isInteger()) {
        bool ok = false;
        v = QVariant::fromValue<qint64>(t.toLongLong(&ok));
        if (!ok)
            return false;
    } else if (f.type == ColType::Double) {
        bool ok = false;
        v = t.toDouble(&ok);
        if (!ok)
            return false;
    } else if (f.type == ColType::Boolean) {
        const auto b = readBool(t);
        if (!b)
            return false;
        v = *b;
    } else if (f.type == ColType::Date) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return false;
        v = d.toString(Qt::ISODate);
    } else if (f.type == ColType::DateTime) {
        QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
        if (!d.isValid())
            return false;
        v = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (f.type == ColType::Binary) {
        return false;
    } else {
        if (f.size > 0 && t.size() > f.size)
            return false;
        v = t;
    }
    setValue(column, v);
    return true;
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // If m_beforePost throws, the steps after it do not run and the set stays in its editing state
    // with its backup.
    if (m_beforePost)
        m_beforePost(*this, m_current, m_state == State::Insert);
    m_backup.clear();
    m_modified = false;
    setState(State::Browse);
}

void DataSet::cancel()
{
    // In Edit the backup is written back and every field is reported changed. In Insert the new
    // record is removed entirely; in any other state nothing happens.
    if (m_state == State::Edit) {
        const int rec = record(m_current);
        for (int i = 0; i < fieldCount(); ++i)
            storeValue(rec, i, m_backup.value(i));
        m_backup.clear();
        m_modified = false;
        setState(State::Browse);
        for (int i = 0; i < fieldCount(); ++i)
            Q_EMIT valueChanged(m_current, i);
        return;
    }
    if (m_state != State::Insert)
        return;
    removeCurrentRecord();
}

void DataSet::removeCurrentRecord()
{
    // The view row is removed before the storage record, because eraseStorage renumbers the view.
    // The cursor keeps its row number or moves to the new last row; an empty view leaves it at -1.
    const int row = m_current;
    const int rec = record(row);
    const State before = m_state;
    {
        const ReshapeGuard guard(m_reshaping);
        Q_EMIT rowAboutToBeRemoved(row);
        m_view.erase(m_view.begin() + row);
        eraseStorage(rec);
        m_modified = false;
        m_backup.clear();
        m_current = std::min(row, int(m_view.size()) - 1);
        m_state = State::Browse;
        Q_EMIT rowRemoved(row);
    }
    if (before != m_state)
        Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
}

void DataSet::deleteCurrent()
{
    requireModifiable();
    // An unsaved new record is simply dropped, without m_beforeDelete. An edit is undone first, so
    // the hook sees the stored values.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_beforeDelete)
        m_beforeDelete(*this, m_current);
    removeCurrentRecord();
}

void DataSet::postPending()
{
    // Runs before the cursor moves, the view is rebuilt or a record is appended. Any other editing
    // state is posted through post(), which does nothing in Browse.
    if (m_state == State::Insert && !m_modified) {
        // A new record left untouched is dropped rather than saved empty.
        cancel();
        return;
    }
    post();
}

} // namespace qelvar
