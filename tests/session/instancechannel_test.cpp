// One program per application home: a later start hands its book over.

#include "session/instancechannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

class InstanceChannelTest : public ::testing::Test {
protected:
    // Runs this process's event loop until a request arrived or `process`
    // (when given) ended without one.
    QStringList requestsWhile(QProcess *process)
    {
        // Caps the wait at 60000 ms, so a request that never arrives fails the test instead of
        // hanging it.
        QElapsedTimer guard;
        guard.start();
        while (received.isEmpty() && guard.elapsed() < 60000) {
            // The first channel's bookRequested is delivered through this thread's event loop, so
            // events must be processed for any request to arrive.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (process && process->state() == QProcess::NotRunning)
                process->waitForFinished(0);
        }
        return received;
    }

    QTemporaryDir home;
    QStringList received;
};

TEST_F(InstanceChannelTest, ALaterStartOfTheProgramHandsItsBookToTheFirst)
{
    InstanceChannel first(home.path());
    // The first channel claims the home and becomes the one that a later start hands its book to.
    ASSERT_TRUE(first.claim());
    QObject::connect(&first, &InstanceChannel::bookRequested,
                     [this](const QString &book) { received << book; });

    QProcess later;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child program finds the same home through QELVAR_HOME and runs without a display on the
    // offscreen platform.
    env.insert(QStringLiteral("QELVAR_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    later.setProcessEnvironment(env);
    later.setWorkingDirectory(home.path());
    // The relative argument, with a space and a percent sign, must arrive as an absolute path
    // resolved against the working directory, which is home.
    later.start(QStringLiteral(QELVAR_APP), {QStringLiteral("账册 %1.qbk")});
    ASSERT_TRUE(later.waitForStarted());
    EXPECT_EQ(requestsWhile(&later),
              QStringList{QDir(home.path()).filePath(QStringLiteral("账册 %1.qbk"))});
    ASSERT_TRUE(later.waitForFinished(60000) || later.state() == QProcess::NotRunning);
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 0 shows that the later start handed over and quit; stderr is printed
    // when it did not.
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
}

TEST_F(InstanceChannelTest, OnlyTheFirstClaimsAndAnyPathArrivesWhole)
{
    InstanceChannel first(home.path());
    ASSERT_TRUE(first.claim());
    QObject::connect(&first, &InstanceChannel::bookRequested,
                     [this](const QString &book) { received << book; });
    InstanceChannel second(home.path());
    // The home is already claimed, so a second claim fails and this channel can only hand over.
    EXPECT_FALSE(second.claim());

    // The hand-over waits for the answer, which this thread gives; the
    // sender runs on its own thread.
    const QString odd = QStringLiteral("/srv/账册/带\n换行 %0A 与 100%.qbk");
    bool taken = false;
    // handOver blocks until it is answered, so it runs on its own thread while this thread spins
    // the event loop; sender->wait() ensures taken is read only after the thread has set it.
    std::unique_ptr<QThread> sender(QThread::create([&] { taken = second.handOver(odd); }));
    sender->start();
    EXPECT_EQ(requestsWhile(nullptr), QStringList{odd});
    sender->wait();
    EXPECT_TRUE(taken);
}

TEST_F(InstanceChannelTest, AfterTheFirstEndedTheNextClaimsAgain)
{
    {
        InstanceChannel first(home.path());
        // The first channel is destroyed at the end of this block, which frees the home for the
        // next claim.
        ASSERT_TRUE(first.claim());
    }
    InstanceChannel next(home.path());
    EXPECT_TRUE(next.claim());
    // Nobody listens in a home never claimed.
    QTemporaryDir elsewhere;
    // With nobody listening, the hand-over gives up after the given wait and returns false.
    EXPECT_FALSE(InstanceChannel(elsewhere.path()).handOver(QString(), 1000));
    // ServerName differs per home, which keeps the channels of different homes apart.
    EXPECT_NE(InstanceChannel::ServerName(home.path()),
              InstanceChannel::ServerName(elsewhere.path()));
}

} // namespace
