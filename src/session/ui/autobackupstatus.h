#pragma once

#include <QObject>

class QLabel;
class QStatusBar;
class QTimer;

namespace qelvar {

class BackupRunner;
class Session;

// The main window's side of the automatic backups: tells the runner when the
// session opens and closes its book, reminds it now and then for the daily
// backup, and keeps a line in the status bar about the last one.
class AutoBackupStatus : public QObject {
    Q_OBJECT
public:
    AutoBackupStatus(Session &session, BackupRunner &runner, QStatusBar *bar,
                     QObject *parent = nullptr);

    QLabel *label() const { return m_label; }
    // The program ends: the book's backup is made now and waited for.
    void finish();

private:
    void showStarted();
    void showFinished(const QString &backupFile, const QString &error);

    Session &m_session;
    BackupRunner &m_runner;
    QLabel *m_label;
    QTimer *m_daily;
};

} // namespace qelvar
