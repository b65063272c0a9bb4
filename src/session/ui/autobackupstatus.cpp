/*
 * Links the session's open and close signals and a ten-minute timer to BackupRunner, and shows the
 * runner's started and finished reports in a status bar label. When a session opens, the runner
 * gets the login book file; when it closes, or when the timer fires, the runner gets today's date.
 * finish reports a close directly and then blocks until the runner is done.
 */
#include "session/ui/autobackupstatus.h"

#include "session/session.h"
#include "store/backuprunner.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace qelvar {

namespace {

// Often enough that a book kept open over midnight is copied soon after.
constexpr int kDailyCheckMs = 10 * 60 * 1000;
// A failure's whole text is in the tooltip.
constexpr int kLineWidth = 420;

} // namespace

AutoBackupStatus::AutoBackupStatus(Session &session, BackupRunner &runner, QStatusBar *bar,
                                   QObject *parent)
    : QObject(parent), m_session(session), m_runner(runner), m_label(new QLabel(bar)),
      m_daily(new QTimer(this))
{
    m_label->setObjectName(QStringLiteral("LblAutoBackup"));
    bar->addPermanentWidget(m_label);

    // LoginBookFile is read when opened is emitted, which happens after every step of
    // OpenDatabaseToWork has succeeded.
    connect(&m_session, &Session::opened, this,
            [this] { m_runner.bookOpened(m_session.LoginBookFile); });
    // Queued: a compaction closes the session and must be done with the file
    // before a copy of it starts.
    connect(
        &m_session, &Session::closed, this, [this] { m_runner.bookClosed(QDate::currentDate()); },
        Qt::QueuedConnection);
    connect(&m_runner, &BackupRunner::started, this, &AutoBackupStatus::showStarted);
    connect(&m_runner, &BackupRunner::finished, this,
            [this](const QString &, const QString &backupFile, const QString &error) {
                showFinished(backupFile, error);
            });
    m_daily->setInterval(kDailyCheckMs);
    // The timer repeats, so tick runs every ten minutes for as long as this object lives, whether
    // or not a book is open.
    connect(m_daily, &QTimer::timeout, this, [this] { m_runner.tick(QDate::currentDate()); });
    m_daily->start();
}

void AutoBackupStatus::finish()
{
    m_runner.bookClosed(QDate::currentDate());
    m_runner.waitForDone();
}

void AutoBackupStatus::showStarted()
{
    // Clears any red style left by an earlier failure.
    m_label->setStyleSheet(QString());
    m_label->setText(QStringLiteral("正在自动备份账册……"));
    m_label->setToolTip(QString());
}

void AutoBackupStatus::showFinished(const QString &backupFile, const QString &error)
{
    if (!error.isEmpty()) {
        m_label->setStyleSheet(QStringLiteral("color: red;"));
        const QString line = QStringLiteral("自动备份失败：") + error.simplified();
        // The visible line is folded onto one line by simplified and elided at 420 pixels, while
        // the tooltip keeps the error text as given.
        m_label->setText(m_label->fontMetrics().elidedText(line, Qt::ElideRight, kLineWidth));
        m_label->setToolTip(error);
        return;
    }
    m_label->setStyleSheet(QString());
    m_label->setText(QStringLiteral("已自动备份 %1")
                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    m_label->setToolTip(QDir::toNativeSeparators(backupFile));
}

} // namespace qelvar
