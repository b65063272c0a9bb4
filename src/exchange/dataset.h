#pragma once

#include "exchange/datafield.h"
#include "exchange/recordfilter.h"
#include "exchange/recordsort.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace qelvar {

// The rows behind a grid: typed fields, the records held column by column in
// compact vectors (a list of 100,000 rows costs a few bytes a cell, never an
// object per cell), a client-side sort and a filter over them, a current
// record and the editing states of one record at a time. Windows and
// services fill it from a statement (see datasetloader.h), grids show it,
// the export writers read it.
//
// Rows are counted in the visible order: after the filter (when filtering
// is on) and the sort. A value is typed by its field:
//   Text, Memo, Date, DateTime  QString (dates as ISO text)
//   Integer, AutoNumber         qint64
//   Currency, Decimal           qint64 ten-thousandths, as the book stores it
//   Double                      double
//   Boolean                     bool
//   Binary                      QByteArray
// and a NULL is an invalid QVariant.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // Called before a record is saved (`inserting` for a new one) or deleted;
    // throwing refuses the step and leaves the record as it was.
    using PostHook = std::function<void(DataSet &set, int row, bool inserting)>;
    using RowHook = std::function<void(DataSet &set, int row)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // ------------------------------------------------------------ structure
    // Replaces the fields; closes the set and drops its records.
    void setFields(const QList<DataField> &fields);
    const QList<DataField> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    const DataField &field(int column) const { return m_fields.at(column); }
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    void setFieldCaption(const QString &name, const QString &caption);
    void setFieldFormat(const QString &name, const QString &format);

    // ------------------------------------------------------------ records
    // Adds a record in field order. Values are converted to the field's type
    // (a double or a text into ten-thousandths, "True" into a boolean ...);
    // a value that does not convert throws StoreError. Meant for loading: on
    // an open set the record is shown at the end.
    void addRecord(const QVariantList &values);
    // Bulk loading of a result: reserve room for the records, append each
    // one's values (`count` of them in field order, the missing ones NULL)
    // and open the set once at the end. The record is the one addRecord
    // would make; values already of their field's stored kind (qint64 for
    // numbers kept whole, double, QString, QByteArray, bool, NULL) go
    // straight into the columns without a converted copy of the record.
    // A value that does not convert throws StoreError and adds nothing.
    void reserveRecords(int count);
    void appendRecord(const QVariant *values, qsizetype count);
    // The same from the values pointed to, for a caller that keeps them.
    void appendRecord(const QVariant *const *values, qsizetype count);
    // Opens the set for browsing (or reopens it, applying sort and filter).
    void open();
    // Closes the set and drops its records; sort and filter texts stay.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // A read-only set refuses editing, appending and deleting.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const { return isOpen() && !m_readOnly; }

    // Visible records.
    int recordCount() const;
    // Every record, filtered or not.
    int totalRecordCount() const { return m_recordCount; }
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    // The value as text, the way a filter compares it: numbers in full
    // ("12.5" for money), booleans "True"/"False", NULL as the empty text.
    QString valueText(int row, int column) const;
    // The value as shown: numbers with `format` (or the field's pattern),
    // booleans "是"/"否", NULL as the empty text.
    QString displayText(int row, int column, const QString &format = {}) const;
    // Sum over the visible records: qint64 (ten-thousandths for scaled
    // fields) or double; an invalid QVariant for fields that do not add up.
    QVariant sum(int column) const;
    // The sum shown with `format` or the field's pattern.
    QString sumText(int column, const QString &format = {}) const;

    // ------------------------------------------------------------ sort and filter
    // Throws StoreError for a text that does not read; the old sort stays.
    void setSortText(const QString &text);
    const QString &sortText() const { return m_sortText; }
    // Takes effect while filtering is on; throws StoreError for a text that
    // does not read, keeping the old one.
    void setFilterText(const QString &text);
    const QString &filterText() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // ------------------------------------------------------------ current record
    // -1 when there is none. Moving away from a record being edited saves it
    // first (a refused save throws and the record stays current).
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // ------------------------------------------------------------ editing
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Starts editing the current record.
    void edit();
    // Adds an empty record at the end, makes it current and starts inserting.
    void append();
    // Writes into the current record, starting an edit when browsing. The
    // value is typed as value() returns it; throws StoreError when it does
    // not convert or the set cannot be modified.
    void setValue(int column, const QVariant &value);
    // Reads typed text into the current record ("12.5" for money, "是" or
    // "1" for a boolean, an ISO date); false, with nothing changed, when the
    // text does not read as the field's type. The empty text gives NULL.
    bool setText(int column, const QString &text);
    // Saves the record being edited; PostHook may refuse by throwing.
    void post();
    // Drops the edit: an edited record gets its values back, a new one goes.
    void cancel();
    // Deletes the current record (a new one is just cancelled).
    void deleteCurrent();
    // True when the record being edited has changed since the edit began.
    bool isModified() const { return m_modified; }

    void setBeforePost(PostHook hook) { m_beforePost = std::move(hook); }
    void setBeforeDelete(RowHook hook) { m_beforeDelete = std::move(hook); }
    // Fills the defaults of a new record.
    void setOnNewRecord(RowHook hook) { m_onNewRecord = std::move(hook); }

Q_SIGNALS:
    // The visible records are about to be / have been rebuilt (open, close,
    // sort, filter).
    void viewAboutToChange();
    void viewChanged();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void valueChanged(int row, int column);
    void stateChanged(qelvar::DataSet::State state);
    void currentChanged(int row);

private:
    struct Column;

    int record(int row) const;
    QVariant storedValue(int record, int column) const;
    void storeValue(int record, int column, const QVariant &value);
    QVariant convert(int column, const QVariant &value) const;
    void appendStorage();
    template <typename Given> void appendGiven(const Given &given);
    bool isStoredAs(int column, const QVariant &value) const;
    void pushStored(int column, const QVariant &value, bool null);
    void eraseStorage(int record);
    bool matches(int record) const;
    void rebuildView();
    void changeView(const std::function<void()> &change, bool keepCurrent = true);
    void postPending();
    void removeCurrentRecord();
    void setState(State state);
    void requireModifiable() const;

    QList<DataField> m_fields;
    std::vector<std::unique_ptr<Column>> m_columns;
    int m_recordCount = 0;
    std::vector<int> m_view; // visible row -> record
    bool m_readOnly = false;
    State m_state = State::Inactive;
    int m_current = -1;

    QString m_sortText;
    RecordSort m_sort;
    QString m_filterText;
    RecordFilter m_filter;
    bool m_filtered = false;

    bool m_reshaping = false;
    QVariantList m_backup; // the record's values when the edit began
    bool m_modified = false;

    PostHook m_beforePost;
    RowHook m_beforeDelete;
    RowHook m_onNewRecord;
};

} // namespace qelvar
