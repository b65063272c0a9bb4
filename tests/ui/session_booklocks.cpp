// A file dialog that shows the folder of the open book reads the book's
// files to tell their types. The book must keep its locks through that, or
// the next program to open and close the book deletes its write-ahead log.

#include "../helpers/filelocks.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <set>
#include <sys/stat.h>

using namespace qelvar;

namespace {

QString seenByAnotherProcess(const QString &book, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), {QStringLiteral("sql"), book, sql});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).value(1);
}

} // namespace

class BookLocksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Under a desktop session the dialog draws each file's icon from the
        // icon theme by the file's type, which it reads from the file's
        // first bytes when the name does not tell.
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }

    void fileDialogsOnTheBooksFolder_data()
    {
        QTest::addColumn<int>("acceptMode");
        QTest::addColumn<QString>("filter");
        // The clerk picks "所有文件" to see every file of the folder.
        QTest::newRow("open a book") << int(QFileDialog::AcceptOpen) << QStringLiteral("账册文件 (*.qbk);;所有文件 (*)");
        QTest::newRow("save a copy") << int(QFileDialog::AcceptSave) << QStringLiteral("账册文件 (*.qbk);;所有文件 (*)");
        QTest::newRow("import a sheet") << int(QFileDialog::AcceptOpen) << QStringLiteral("电子表格文件 (*.xlsx *.csv);;所有文件 (*)");
        QTest::newRow("export") << int(QFileDialog::AcceptSave) << QStringLiteral("CSV 逗号分隔文件 (*.csv);;所有文件 (*)");
    }

    void fileDialogsOnTheBooksFolder()
    {
        QFETCH(int, acceptMode);
        QFETCH(QString, filter);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("厂.qbk"));
        CreateBookFile(path, QStringLiteral("测试账册"));
        auto book = Book::open(path);
        book->exec(QStringLiteral("INSERT INTO tCK(ckCode) VALUES('A')"));
        const quint64 wal = inodeOf(path + QStringLiteral("-wal"));
        const std::set<quint64> files{inodeOf(path), inodeOf(path + QStringLiteral("-shm"))};
        QVERIFY(wal != 0);
        QVERIFY(locksOn(files) > 0);

        {
            QFileDialog dialog(nullptr, QStringLiteral("选择文件"), dir.path(), filter);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptMode(acceptMode));
            dialog.setViewMode(QFileDialog::Detail);
            dialog.selectNameFilter(QStringLiteral("所有文件 (*)"));
            dialog.show();
            auto *model = dialog.findChild<QFileSystemModel *>();
            QVERIFY(model);
            // The listing, the types and the icons are gathered in the
            // background; wait until every file of the folder shows.
            QTRY_COMPARE(model->rowCount(model->index(dir.path())), 3);
            auto *view = dialog.findChild<QTreeView *>();
            QVERIFY(view);
            // What the detail view shows of each file: name, size, type, date.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole)})
                        view->model()->data(view->model()->index(row, column, view->rootIndex()), role);
            QTest::qWait(300);
            dialog.reject();
        }
        // Both the book and its shared index keep their locks.
        for (quint64 file : files)
            QVERIFY(locksOn({file}) > 0);
        QCOMPARE(seenByAnotherProcess(path, QStringLiteral("SELECT COUNT(*) AS n FROM tCK")), QStringLiteral("1"));
        QCOMPARE(inodeOf(path + QStringLiteral("-wal")), wal);
        book->exec(QStringLiteral("INSERT INTO tCK(ckCode) VALUES('B')"));
        QCOMPARE(seenByAnotherProcess(path, QStringLiteral("SELECT COUNT(*) AS n FROM tCK")), QStringLiteral("2"));
    }
};

QTEST_MAIN(BookLocksTest)
#include "session_booklocks.moc"
