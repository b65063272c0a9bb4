#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

namespace qelvar {

// Makes the automatic backups (AutoBackup::Make) on a worker thread, one at
// a time, so that the clerk never waits for them: the backup of a book when
// its session closes, and once a day the backup of a book that stays open.
// The policy is read from index.ini for every backup, so a change there
// counts from the next one.
class BackupRunner : public QObject {
    Q_OBJECT
public:
    BackupRunner(QString folder, QString indexIni, QObject *parent = nullptr);
    // Waits for the backup that is running; queued ones are dropped.
    ~BackupRunner() override;

    // A session opened `bookFile`. Its daily backup is due on the first tick
    // of a day later than its newest backup.
    void bookOpened(const QString &bookFile);
    // The session closed its book: the book's backup is queued.
    void bookClosed(QDate today);
    // Called now and then while a book is open.
    void tick(QDate today);

    // Queues a backup of `bookFile` dated `date`; a book already waiting is
    // not queued twice. Nothing happens while automatic backups are off.
    void request(const QString &bookFile, QDate date);
    bool isBusy() const { return m_running || !m_queue.isEmpty(); }
    // Runs the queue to its end (at the program's end).
    void waitForDone();

Q_SIGNALS:
    void started(const QString &bookFile);
    // `error` is empty on success, `backupFile` empty on failure.
    void finished(const QString &bookFile, const QString &backupFile, const QString &error);

private:
    struct Job {
        QString bookFile;
        QDate date;
    };
    void startNext();
    void jobDone(const Job &job, const QString &backupFile, const QString &error);

    QString m_folder;
    QString m_indexIni;
    QString m_openBook;
    QDate m_lastBackupDay;
    QList<Job> m_queue;
    bool m_running = false;
    int m_done = 0;
    QThreadPool m_pool;
};

} // namespace qelvar
