// Employee photos in the windows: a picture file stored through the
// register, and the capture dialog without a camera.

#include "registers_testsupport.h"

#include "registers/employeephoto.h"
#include "registers/ui/tfrmmdityg.h"
#include "registers/ui/tfrmmodphotosnap.h"
#include "session/rights.h"
#include "store/book.h"

#include <QAction>
#include <QLabel>
#include <QMediaDevices>
#include <QPainter>
#include <QSqlQuery>

using namespace qelvar;
using regtest::MessageWatcher;

// Qt Test runs every private slot as a test function, calling init before and cleanup after each
// one, so every test starts from a new book holding the two employees inserted there.
class RegistersPhoto : public QObject {
    Q_OBJECT
private:
    // Lives for the whole run: its path is exported once in initTestCase, and the first test
    // writes its picture file into it.
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Exported before init builds the first BookSession.
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init()
    {
        // The first test expects this user name as upMan on the row it stores.
        book = std::make_unique<regtest::BookSession>(QStringLiteral("厂长"));
        book->book().exec(QStringLiteral("INSERT INTO tYG(ygCode, bmCode, upMan, upTime) VALUES "
                                         "('王芳', '裁剪', '管理员', '2020-01-01 08:00:00'), "
                                         "('李四', '缝制', '管理员', '2020-01-01 08:00:00')"));
    }
    void cleanup() { book.reset(); }

    void pictureFileIsStoredThroughTheRegister()
    {
        // The stored photo is expected at 130×160 even though this source is 1024×768.
        QImage picture(1024, 768, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString file = home.filePath(QStringLiteral("照片.JPG"));
        QVERIFY(picture.save(file, "JPEG"));

        TFrmMDItYG form(*book->session);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // storePictureFile is given no employee; the checks below read 王芳's row, the one made
        // current here.
        form.table().dataSet().setCurrentRow(form.table().locate(QStringLiteral("王芳")));
        QVERIFY(form.storePictureFile(file));

        QSqlQuery q =
            book->book().exec(QStringLiteral("SELECT photo, upMan FROM tYG WHERE ygCode='王芳'"));
        QVERIFY(q.next());
        // The bytes are read back as BMP, even though the source file was JPEG.
        const QImage stored = QImage::fromData(q.value(0).toByteArray(), "BMP");
        QCOMPARE(stored.size(), QSize(130, 160));
        QCOMPARE(q.value(1).toString(), QStringLiteral("厂长"));
        QVERIFY(form.photoLabel()->pixmap().isNull() == false);
    }

    void withoutCameraTheDialogOnlyBrowses()
    {
        // Only the no-camera path is exercised, so a machine with any video input skips the test.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("a camera is attached to this machine");
        // Gives 王芳 the only stored photo; the count at the end expects it to stay the only one.
        book->book().exec(QStringLiteral("UPDATE tYG SET photo=? WHERE ygCode='王芳'"),
                          {EmployeePhoto::ToStoredPhoto(QImage(10, 10, QImage::Format_RGB32))});
        // Built before the dialog is shown so that the message raised on opening is among its
        // texts.
        MessageWatcher watcher;
        TFrmModPhotoSnap dialog(book->book(), RegisterRights::all());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{TFrmModPhotoSnap::noCameraMessage()});
        QVERIFY(!dialog.snapAction()->isEnabled());

        // Browsing still works: 缝制/李四 comes first, then 裁剪/王芳.
        QCOMPARE(dialog.staffLabel()->text(), QStringLiteral("李四"));
        QVERIFY(dialog.photoLabel()->pixmap().isNull());
        // Row 1 is 王芳 in the dialog's order, the employee with the photo stored above.
        dialog.staff().setCurrentRow(1);
        QCOMPARE(dialog.staffLabel()->text(), QStringLiteral("王芳"));
        QVERIFY(!dialog.photoLabel()->pixmap().isNull());

        // F8 does nothing without a camera.
        QTest::keyClick(&dialog, Qt::Key_F8);
        // Still one photo: F8 stored nothing for 李四.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tYG WHERE photo IS NOT NULL")),
                 1);
    }

    // The dialog is never shown; takeSnapshot is fed the frame directly.
    void snapshotStoresTheBandWithoutStamps()
    {
        TFrmModPhotoSnap dialog(book->book(), RegisterRights::all());
        dialog.staff().setCurrentRow(0); // 李四
        QImage live(226, 161, QImage::Format_RGB32);
        live.fill(Qt::red);
        // Only the band that SnapshotRect picks is blue and the rest is red, so blue in both
        // corners of the stored 130×160 photo means only the band was kept.
        QPainter(&live).fillRect(EmployeePhoto::SnapshotRect(live.size()), Qt::blue);
        dialog.takeSnapshot(live);

        QSqlQuery q =
            book->book().exec(QStringLiteral("SELECT photo, upMan FROM tYG WHERE ygCode='李四'"));
        QVERIFY(q.next());
        const QImage stored = QImage::fromData(q.value(0).toByteArray(), "BMP");
        QCOMPARE(stored.size(), QSize(130, 160));
        QCOMPARE(QColor(stored.pixel(0, 0)), QColor(Qt::blue));
        QCOMPARE(QColor(stored.pixel(129, 159)), QColor(Qt::blue));
        // Unlike the form above, the stored upMan here is 管理员, not the session's 厂长.
        QCOMPARE(q.value(1).toString(), QStringLiteral("管理员"));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(RegistersPhoto)
#include "registers_photo.moc"
