#pragma once

#include "exchange/spreadsheetimport.h"
#include "registers/registerservice.h"

#include <QElapsedTimer>
#include <memory>

namespace qelvar {

class Transaction;

// A register as the target of a spreadsheet import. Its columns are every
// field of the register except the photo and the save stamps, titled with
// the register's captions, in the register's field order (the key first).
// Each row is saved through RegisterService::insert, so it gets the stamps,
// the normalisation and the rights gate of a typed record, and a code that
// is already there is refused with the book's "重复" message.
//
// Rows are written in transactions of at most `batchRows` rows and about a
// tenth of a second, with a savepoint per row: a refused row rolls back only
// itself, the rows saved before it in the batch stay. Between two batches
// the import stands aside for a moment, so that other programs saving into
// the same book get their turn instead of timing out. finish() commits the open batch; abandon() rolls it back.
// begin() refuses (RightsError) a user without the add right, before any
// row is read.
class RegisterImportTarget : public ImportTarget {
public:
    explicit RegisterImportTarget(const RegisterService &service, int batchRows = 500);
    ~RegisterImportTarget() override;

    std::vector<ImportColumn> columns() const override;
    void saveRow(const QVariantList &values) override;
    void begin() override;
    void finish() override;
    void abandon() override;
    int pendingRows() const override { return m_rowsInBatch; }

    // The fields a register import leaves out.
    static bool IsSkippedField(const QString &name);

private:
    void savepoint(const QString &sql);
    bool batchFull() const;
    void commitBatch();

    const RegisterService &m_service;
    int m_batchRows;
    std::vector<int> m_fieldIndex; // register field of each import column
    std::unique_ptr<Transaction> m_batch;
    int m_rowsInBatch = 0;
    QElapsedTimer m_batchTimer;
    QString m_failure; // why a batch could not be committed
};

} // namespace qelvar
