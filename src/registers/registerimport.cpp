#include "registers/registerimport.h"

#include "session/rights.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QThread>

namespace qelvar {

namespace {

const QString kSavepoint = QStringLiteral("SAVEPOINT import_row");
const QString kRelease = QStringLiteral("RELEASE SAVEPOINT import_row");
const QString kRollbackTo = QStringLiteral("ROLLBACK TO SAVEPOINT import_row");
constexpr qint64 kBatchMs = 100;
constexpr unsigned long kPauseMs = 10;

} // namespace

RegisterImportTarget::RegisterImportTarget(const RegisterService &service, int batchRows)
    : m_service(service), m_batchRows(batchRows > 0 ? batchRows : 1)
{
    const auto &fields = service.def().fields;
    for (int i = 0; i < int(fields.size()); ++i)
        if (!IsSkippedField(fields[size_t(i)].name))
            m_fieldIndex.push_back(i);
}

RegisterImportTarget::~RegisterImportTarget()
{
    // An import that never finished leaves nothing half-committed behind.
    m_batch.reset();
}

bool RegisterImportTarget::IsSkippedField(const QString &name)
{
    for (const char *skipped : {"photo", "upMan", "upTime"})
        if (name.compare(QLatin1String(skipped), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<ImportColumn> RegisterImportTarget::columns() const
{
    std::vector<ImportColumn> result;
    const auto &fields = m_service.def().fields;
    for (int i : m_fieldIndex) {
        const RegisterField &f = fields[size_t(i)];
        ImportColumn c;
        c.field = f.name;
        c.title = f.caption.isEmpty() ? f.name : f.caption;
        c.type = f.type;
        c.size = f.size;
        // A number the book assigns itself is never taken from a worksheet.
        c.dataField = f.type != ColType::AutoNumber;
        c.sexField = f.name.compare(QLatin1String("sex"), Qt::CaseInsensitive) == 0;
        result.push_back(c);
    }
    return result;
}

void RegisterImportTarget::begin()
{
    if (!m_service.context().rights.add && !m_service.def().rightsExempt)
        throw RightsError(
            QStringLiteral("您没有在“%1”中新增的权限。").arg(m_service.def().caption));
    m_rowsInBatch = 0;
    m_failure.clear();
}

void RegisterImportTarget::saveRow(const QVariantList &values)
{
    Book &book = m_service.book();
    // A full batch is committed before the next row, so a failed commit
    // never involves the row at hand.
    if (m_batch && batchFull())
        commitBatch();
    if (!m_failure.isEmpty())
        throw ImportAborted(m_failure);
    if (!m_batch) {
        try {
            m_batch = std::make_unique<Transaction>(book);
            m_batchTimer.start();
        } catch (const StoreError &e) {
            throw ImportAborted(QStringLiteral("账册无法写入：%1").arg(e.message()));
        }
        m_rowsInBatch = 0;
    }
    QVariantList record;
    record.reserve(int(m_service.def().fields.size()));
    for (size_t i = 0; i < m_service.def().fields.size(); ++i)
        record << QVariant();
    for (size_t c = 0; c < m_fieldIndex.size() && int(c) < values.size(); ++c)
        record[m_fieldIndex[c]] = values.at(int(c));

    savepoint(kSavepoint);
    try {
        m_service.insert(record);
    } catch (...) {
        // Only this row goes; the rows before it in the batch stay.
        savepoint(kRollbackTo);
        savepoint(kRelease);
        throw;
    }
    savepoint(kRelease);
    ++m_rowsInBatch;
}

void RegisterImportTarget::savepoint(const QString &sql)
{
    try {
        m_service.book().exec(sql);
    } catch (const StoreError &e) {
        throw ImportAborted(QStringLiteral("账册无法写入：%1").arg(e.message()));
    }
}

bool RegisterImportTarget::batchFull() const
{
    return m_rowsInBatch >= m_batchRows || m_batchTimer.elapsed() >= kBatchMs;
}

void RegisterImportTarget::commitBatch()
{
    if (!m_batch)
        return;
    std::unique_ptr<Transaction> batch = std::move(m_batch);
    try {
        batch->commit();
    } catch (const StoreError &e) {
        // The batch is rolled back with `batch`; its rows stay counted in
        // pendingRows() until abandon().
        m_failure = QStringLiteral("账册保存出错：%1").arg(e.message());
        throw ImportAborted(m_failure);
    }
    m_rowsInBatch = 0;
    // Writers of other programs poll for the lock every millisecond or two;
    // a pause a few times that long lets each waiting one in.
    QThread::msleep(kPauseMs);
}

void RegisterImportTarget::finish()
{
    if (!m_failure.isEmpty())
        throw ImportAborted(m_failure);
    commitBatch();
}

void RegisterImportTarget::abandon()
{
    m_batch.reset();
    m_rowsInBatch = 0;
}

} // namespace qelvar
