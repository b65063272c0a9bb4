// The update notice against a web server on the loopback interface.

#include "session/ui/tfrmmoduphint.h"
#include "session/updatecheck.h"
#include "store/appfolders.h"
#include "store/inifile.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace qelvar;

// Answers every request with one fixed body and keeps what it was asked.
class TinyHttpServer : public QTcpServer {
public:
    // Each accepted socket adds its bytes to request until the blank line ending the headers
    // arrives. It then gets one 200 reply with the stored body and is disconnected, and the socket
    // deletes itself once disconnected.
    explicit TinyHttpServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request += s->readAll();
                    // A request split over several reads is answered only once the full header
                    // block has arrived. request keeps the bytes of every connection, not only the
                    // last one.
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // Content-Length follows the body, so an empty body is sent as
                    // "Content-Length: 0" with nothing after the headers.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                             m_body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QByteArray request;

private:
    QByteArray m_body;
};

class SessionUpdateTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Counts only visible notices, so one already closed but not yet deleted does not count.
    static int notices()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmModUpHint *>(w) && w->isVisible())
                ++n;
        return n;
    }
    static void closeNotices()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmModUpHint *>(w))
                w->close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before any test runs, so the index ini file written by the tests lives under the
        // temporary directory.
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
    }

    // Closing every notice after each test keeps a notice from one data row out of the count for
    // the next row.
    void cleanup() { closeNotices(); }

    void noticeOnlyForANewerBuild_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        // The running build is taken as 71 (noServerShowsNothing expects it), so only 72 and 80
        // are newer. A leading space and a trailing CRLF must still parse, while text and an empty
        // reply show nothing.
        QTest::newRow("newer") << QByteArray("72") << 1;
        QTest::newRow("newerWithLineEnd") << QByteArray(" 80\r\n") << 1;
        QTest::newRow("same") << QByteArray("71") << 0;
        QTest::newRow("older") << QByteArray("70") << 0;
        QTest::newRow("notANumber") << QByteArray("abc") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void noticeOnlyForANewerBuild()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        TinyHttpServer server(body);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The update address carries the port the server actually got, so the check reaches this
        // server only.
        IniWriteString(
            GetIndexIniFile(), QStringLiteral("Version"), QStringLiteral("UpdateUrl"),
            QStringLiteral("http://127.0.0.1:%1/download/D6UreVer.htm").arg(server.serverPort()));

        UpdateCheck *check = StartUpdateNotice(this);
        QSignalSpy finished(check, &UpdateCheck::finished);
        QTRY_COMPARE(finished.count(), 1);
        // After finished, one pass of the event loop lets the notice appear before it is counted.
        QCoreApplication::processEvents();
        QCOMPARE(notices(), expected);
        // The request line and the exact spacing of the User-Agent header are compared byte for
        // byte.
        QVERIFY(server.request.startsWith("GET /download/D6UreVer.htm "));
        QVERIFY(
            server.request.contains("User-Agent:    Mozilla/4.0   (compatible;   MSIE   6.0;)"));
        delete check;
    }

    void noServerShowsNothing()
    {
        // Listening and closing again gives a local port with nothing behind it, so the connection
        // fails. The signal's second argument must still report 71, and no notice may appear.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        IniWriteString(GetIndexIniFile(), QStringLiteral("Version"), QStringLiteral("UpdateUrl"),
                       QStringLiteral("http://127.0.0.1:%1/download/D6UreVer.htm").arg(port));
        UpdateCheck *check = StartUpdateNotice(this);
        QSignalSpy finished(check, &UpdateCheck::finished);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(1).toInt(), 71);
        QCOMPARE(notices(), 0);
        delete check;
    }

    void noticeRisesStaysAndSinks()
    {
        // The notice is driven by calling tick() directly, so the test never waits on time.
        auto *notice = new TFrmModUpHint(71, 72);
        QPointer<TFrmModUpHint> guard(notice);
        notice->show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int bottom = screen.top() + screen.height();
        // It starts flush with the screen's right edge and just below its bottom edge.
        QCOMPARE(notice->x() + notice->width(), screen.left() + screen.width());
        QCOMPARE(notice->y(), bottom);
        // The resting place is 30 pixels above the bottom edge. Ten ticks must reach it, and it
        // must stay there while delay() counts up to 100.
        const int resting = bottom - notice->height() - 30;
        for (int i = 0; i < 10; ++i)
            notice->tick();
        QCOMPARE(notice->y(), resting);
        while (notice->delay() < 100)
            notice->tick();
        QCOMPARE(notice->y(), resting);
        QVERIFY(notice->isVisible());
        int ticks = 0;
        // The cap of 50 ticks keeps the loop finite if the notice never hides.
        while (notice->isVisible() && ticks < 50) {
            notice->tick();
            ++ticks;
        }
        QVERIFY(!notice->isVisible());
        // It sinks in steps of up to 20 pixels. With a height of 100 it has 130 pixels to fall, so
        // it may take at most 130/20+1 = 7 ticks.
        QVERIFY(ticks <= (notice->height() + 30) / 20 + 1);
        // Hiding is not enough: the notice must delete itself, which the QPointer shows by turning
        // null.
        QTRY_VERIFY(guard.isNull());
    }

    void clickClosesTheNotice()
    {
        auto *notice = new TFrmModUpHint(71, 72);
        QPointer<TFrmModUpHint> guard(notice);
        notice->show();
        // A click on the text label alone must close and delete the notice.
        QTest::mouseClick(notice->findChild<QWidget *>(QStringLiteral("LblText")), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
    }
};

QTEST_MAIN(SessionUpdateTest)
#include "session_update.moc"
