/*
 * Runs automatic backups off the calling thread, driven by session events. bookOpened records the
 * open book and the date of its newest existing backup, tick asks for one backup on each later
 * day, and bookClosed asks for a last one. request folds repeat requests for a book into its
 * waiting job, and startNext hands one job at a time to a single-thread pool. The worker posts its
 * result back with a queued call, so jobDone logs failures, advances the backup day and starts the
 * next job on the runner's own thread.
 */
#include "store/backuprunner.h"

#include "store/autobackup.h"
#include "store/errlog.h"
#include "store/storeerror.h"

#include <QCoreApplication>

namespace qelvar {

BackupRunner::BackupRunner(QString folder, QString indexIni, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_indexIni(std::move(indexIni))
{
    // One worker: never two copies at once, whatever asks for them.
    m_pool.setMaxThreadCount(1);
}

BackupRunner::~BackupRunner()
{
    m_queue.clear();
    m_pool.waitForDone();
}

void BackupRunner::bookOpened(const QString &bookFile)
{
    m_openBook = bookFile;
    const QList<BackupFile> backups = AutoBackup::List(m_folder, bookFile);
    // With no backup yet the date is invalid, which tick treats as never backed up, so the first
    // tick makes one at once.
    m_lastBackupDay = backups.isEmpty() ? QDate() : backups.first().date;
}

void BackupRunner::bookClosed(QDate today)
{
    if (m_openBook.isEmpty())
        return;
    const QString book = m_openBook;
    m_openBook.clear();
    request(book, today);
}

void BackupRunner::tick(QDate today)
{
    if (m_openBook.isEmpty() || (m_lastBackupDay.isValid() && today <= m_lastBackupDay))
        return;
    // Set before the job runs so that later ticks the same day queue nothing. A failed backup
    // leaves it set, so it is not retried until the next day.
    m_lastBackupDay = today;
    request(m_openBook, today);
}

void BackupRunner::request(const QString &bookFile, QDate date)
{
    if (!BackupPolicy::read(m_indexIni).enabled)
        return;
    // While the earlier request is still queued, a second one for the same book only moves its
    // date to the later of the two.
    for (Job &waiting : m_queue) {
        if (waiting.bookFile == bookFile) {
            waiting.date = std::max(waiting.date, date);
            return;
        }
    }
    m_queue.append({bookFile, date});
    startNext();
}

void BackupRunner::startNext()
{
    if (m_running || m_queue.isEmpty())
        return;
    const Job job = m_queue.takeFirst();
    m_running = true;
    Q_EMIT started(job.bookFile);
    const QString folder = m_folder;
    const BackupPolicy policy = BackupPolicy::read(m_indexIni);
    m_pool.start([this, job, folder, policy] {
        QString made, error;
        try {
            made = AutoBackup::Make(job.bookFile, folder, job.date, policy);
        } catch (const StoreError &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // The result goes back through the event queue of this object's thread, not the worker's;
        // waitForDone delivers it by flushing MetaCall events.
        QMetaObject::invokeMethod(
            this, [this, job, made, error] { jobDone(job, made, error); }, Qt::QueuedConnection);
    });
}

void BackupRunner::jobDone(const Job &job, const QString &backupFile, const QString &error)
{
    m_running = false;
    ++m_done;
    if (!error.isEmpty()) {
        try {
            WriteErrLog(QStringLiteral("自动备份失败：%1：%2").arg(job.bookFile, error));
        } catch (const StoreError &) {
            // The status bar still tells the clerk.
        }
    } else if (job.bookFile == m_openBook) {
        m_lastBackupDay = std::max(m_lastBackupDay, job.date);
    }
    Q_EMIT finished(job.bookFile, backupFile, error);
    startNext();
}

void BackupRunner::waitForDone()
{
    // Each pass waits for the worker and then delivers its posted jobDone, which may start the
    // next job. If no jobDone arrived, m_done is unchanged and the loop stops rather than
    // spinning.
    while (m_running) {
        const int before = m_done;
        m_pool.waitForDone();
        // The worker has posted its result to this thread; take it now. Its
        // completion starts the next one in the queue.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (m_done == before)
            break;
    }
}

} // namespace qelvar
