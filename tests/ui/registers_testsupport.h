#pragma once

// Shared by the register window tests: a book with a logged-in session, and a
// watcher that answers the program's message boxes and remembers their texts.

#include "session/session.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace regtest {

struct BookSession {
    QTemporaryDir dir;
    std::unique_ptr<qelvar::Session> session;

    explicit BookSession(const QString &user = QStringLiteral("管理员"))
    {
        const QString path = dir.filePath(QStringLiteral("test.qbk"));
        qelvar::CreateBookFile(path, QStringLiteral("测试账册"));
        session = std::make_unique<qelvar::Session>();
        session->connectBook(path);
        session->setLogin(QStringLiteral("测试账册"), path, user);
        session->OpenDatabaseToWork();
    }
    qelvar::Book &book() { return *session->book(); }
    qint64 count(const QString &sql, const QVariantList &binds = {})
    {
        return book().scalar(sql, binds).toLongLong();
    }
};

// Closes every message box that opens, answering Yes or No, and keeps the
// texts in order.
class MessageWatcher : public QObject {
public:
    explicit MessageWatcher(bool answerYes = true) : m_yes(answerYes)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            QAbstractButton *button = box->button(m_yes ? QMessageBox::Yes : QMessageBox::No);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (button)
                button->click();
            else
                box->reject();
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    bool m_yes;
    QTimer m_timer;
};

// Lets queued messages and the watcher run.
inline void settle(int ms = 150)
{
    QTest::qWait(ms);
}

} // namespace regtest
