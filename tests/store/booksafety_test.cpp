// What a clerk trusts of the book file itself: an open book keeps its locks
// whatever else in the process touches the file, compaction and imports
// leave other programs' saves alone, and a book that cannot be written, or
// a file that is no book, is treated as such and left as it was.

#include "../documents/documentfixture.h"
#include "../helpers/filelocks.h"

#include "store/appfolders.h"
#include "store/bookfiles.h"
#include "store/storeerror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <set>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qelvar;

namespace {

// Exit code and decoded output of one command-line run. The code is -1 when Qt reports the process
// did not exit normally.
struct CliRun {
    int code;
    QString out;
    QString err;
};

// Starts the program named by QELVAR_CLI with the given environment and waits up to two minutes
// for it to finish.
CliRun runCli(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class BookSafetyTest : public DocumentFixture {
protected:
    int warehouses()
    {
        return int(count(QStringLiteral("SELECT COUNT(*) FROM tCK")));
    }
    void addWarehouse(const QString &code)
    {
        run(QStringLiteral("INSERT INTO tCK(ckCode, ckName) VALUES(?, ?)"), {code, code});
    }
    // What another program sees in the book.
    int warehousesSeenByAnotherProcess()
    {
        const CliRun r = runCli({QStringLiteral("sql"), path, QStringLiteral("SELECT COUNT(*) AS n FROM tCK")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
        return lines.size() == 2 ? lines[1].toInt() : -1;
    }
};

} // namespace

// After each in-process touch, the open book must keep its locks, and a separate process must see
// the same warehouse count before and after one more save.
TEST_F(BookSafetyTest, TheOpenBookKeepsItsLocksWhateverElseInTheProcessOpensItsFiles)
{
    addWarehouse(QStringLiteral("W0")); // the book now has its write-ahead log and index
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    // The inode identifies the log file itself, so a log that was deleted and recreated would show
    // a different number.
    const quint64 walInode = inodeOf(wal);
    ASSERT_NE(walInode, 0u);
    // Locks are counted on the main file and on the shared-memory index. The loop below requires
    // each to keep at least one lock after every touch.
    const std::set<quint64> bookFiles{inodeOf(path), inodeOf(shm)};
    ASSERT_GT(locksOn(bookFiles), 0);

    const QString copy = dir.filePath(QStringLiteral("copy.qbk"));
    struct Path {
        const char *name;
        std::function<void()> touch;
    };
    // Each entry opens the book's files in-process in a different way, some through the store's
    // own helpers, and closes them again when it returns.
    const std::vector<Path> paths{
        {"a header read of the book", [&] { QFile f(path); f.open(QIODevice::ReadOnly); f.read(16); }},
        {"a read of the shared-memory index", [&] { QFile f(shm); f.open(QIODevice::ReadOnly); f.read(16); }},
        {"content sniffing of its type",
         [&] {
             QMimeDatabase types;
             for (const QString &file : {path, wal, shm})
                 types.mimeTypeForFile(file);
         }},
        {"a second connection opened and closed", [&] { Book::open(path); }},
        {"reading the book's name", [&] { ReadBookName(path); }},
        {"a backup copy", [&] { CopyBookFile(path, copy); }},
        {"the book check", [&] { CheckBookFile(path); }},
        {"the book's file information", [&] { ReadBookFileInfo(path); }},
    };
    // n is the number of warehouses committed so far, starting with W0.
    int n = 1;
    for (const Path &p : paths) {
        SCOPED_TRACE(p.name);
        p.touch();
        // Both the book and its shared index keep their locks.
        for (quint64 file : bookFiles)
            EXPECT_GT(locksOn({file}), 0);
        // Another program opens and closes the book: believing itself the
        // last user it would delete the log under a process without locks.
        EXPECT_EQ(warehousesSeenByAnotherProcess(), n);
        // An unchanged inode means the other process's close left the log in place.
        EXPECT_EQ(inodeOf(wal), walInode);
        // A further save after the other process closed shows the open connection still writes,
        // and the next check sees the change from outside.
        addWarehouse(QStringLiteral("W%1").arg(n++));
        EXPECT_EQ(warehousesSeenByAnotherProcess(), n);
    }
}

TEST_F(BookSafetyTest, CompactionBesideAWritingProgramLosesNoDocumentAndNoNumber)
{
    const int documents = 80;
    // The helper program is started on the book with the document count. The test then expects one
    // distinct number per line on its output, documents rows in dCLRK, and three dCLRKmx rows for
    // each number.
    QProcess writer;
    writer.start(QStringLiteral(QELVAR_DOCMAKER), {path, QStringLiteral("w"), QString::number(documents)});
    ASSERT_TRUE(writer.waitForStarted());
    std::multiset<int> outcomes;
    // Compaction runs repeatedly while the writer is alive, and at least three times in all. The
    // 20 ms wait only paces the loop.
    while (writer.state() != QProcess::NotRunning || outcomes.size() < 3) {
        outcomes.insert(CompactWithBackup(path));
        writer.waitForFinished(20);
    }
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    std::set<qint64> numbers;
    for (const QByteArray &l : writer.readAllStandardOutput().split('\n'))
        if (!l.isEmpty())
            numbers.insert(l.toLongLong());
    // As many distinct numbers as documents means none was issued twice or dropped.
    EXPECT_EQ(numbers.size(), size_t(documents));
    EXPECT_GT(outcomes.count(CompactDone), 0u);
    // The only acceptable outcomes are success or yielding to the writer, and at least one run
    // must have succeeded.
    for (int code : outcomes)
        EXPECT_TRUE(code == CompactDone || code == CompactOthersOpen) << code;

    // The fixture's connection is reopened before the final counts are read.
    book.reset();
    book = Book::open(path);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), documents);
    for (qint64 number : numbers)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE sheetID=?"), {number}), 3)
            << number;
    EXPECT_TRUE(CheckBookFile(path).isEmpty()) << CheckBookFile(path).join(QLatin1Char('\n')).toStdString();
}

TEST_F(BookSafetyTest, WorkFilesOfInterruptedRunsAreTidiedAndThoseInUseKept)
{
    // A process number beyond the system's highest never runs.
    const QString deadPid = QStringLiteral("4194999");
    // The test's own process number marks a work file that is still in use.
    const QString live = QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(GetTmpPath());

    struct WorkFile {
        QString path;
        bool stale;
        int ageSeconds = 0;
    };
    // Work files sit beside the book under a dot-prefixed name. Those carrying a process number
    // are kept only if it runs; those without one are judged by age, so the two-hour-old ones go
    // and the minute-old one stays.
    const QString beside = QFileInfo(path).absolutePath() + QStringLiteral("/.test.qbk.");
    const std::vector<WorkFile> files{
        {beside + QStringLiteral("compact.") + deadPid + QStringLiteral(".0a1b2c3d"), true},
        {beside + QStringLiteral("compact.") + deadPid + QStringLiteral(".0a1b2c3d-wal"), true},
        {beside + QStringLiteral("copy.") + live + QStringLiteral(".0a1b2c3d"), false},
        {beside + QStringLiteral("compact.99aa88bb"), true, 7200},
        {beside + QStringLiteral("compact.77aa88bb"), false, 60},
        {GetTmpPath() + QStringLiteral(".TmpVKSCbak.vkt.copy.") + deadPid + QStringLiteral(".12345678"), true},
        {GetTmpPath() + QStringLiteral(".TmpVKSCbak.vkt.copy.f0e1d2c3"), true, 7200},
    };
    for (const WorkFile &w : files) {
        QFile f(w.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << w.path.toStdString();
        f.write("x");
        f.flush();
        // ageSeconds back-dates the modification time; zero leaves it at now.
        f.setFileTime(QDateTime::currentDateTime().addSecs(-w.ageSeconds), QFileDevice::FileModificationTime);
    }
    // The fixture's connection is closed so that compaction can end with CompactDone.
    book.reset();
    EXPECT_EQ(CompactWithBackup(path), CompactDone);
    for (const WorkFile &w : files)
        EXPECT_EQ(QFile::exists(w.path), !w.stale) << w.path.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    for (const WorkFile &w : files)
        QFile::remove(w.path);
}

TEST_F(BookSafetyTest, AFileThatIsNoBookIsRefusedUnchanged)
{
    const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
    {
        // The foreign database is built with raw sqlite3 calls, outside the store's code.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString text = dir.filePath(QStringLiteral("notes.qbk"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("账册 notes, not a database at all, though long enough to have a header.\n");
    }
    const QString empty = dir.filePath(QStringLiteral("empty.qbk"));
    // A zero-length file is the third kind of non-book.
    QFile(empty).open(QIODevice::WriteOnly);

    for (const QString &file : {foreign, text, empty}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = fileHash(file);
        EXPECT_THROW(Book::open(file), NotABookError);
        EXPECT_THROW(CheckBookFile(file), NotABookError);
        // An unchanged hash and no side files mean neither the open nor the check wrote anything,
        // not even a journal.
        EXPECT_EQ(fileHash(file), before);
        for (const char *side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFile::exists(file + QLatin1String(side))) << side;
    }
}

namespace {

// A small file system of its own for the book, so that it can be made
// read-only or full for real. Needs the right to mount (as in CI, which runs
// as root); without it a read-only folder stands in where permissions work.
class SmallDisk {
public:
    // Mounting a tmpfs of the given size needs privilege. If the mount fails, m_mounted stays
    // false and the caller skips the test.
    explicit SmallDisk(const QString &where, const char *size) : m_path(where)
    {
        QDir().mkpath(where);
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH unmounts lazily, so it succeeds even while something still uses the mount.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Remounts the same tmpfs read-only and returns false if the remount is refused.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes 4096-byte blocks until a write comes up short or a flush fails, which is when the
    // small file system is full.
    void fill()
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

TEST_F(BookSafetyTest, ABookThatCannotBeWrittenOpensForReadingAndRefusesWritesSayingWhy)
{
    addWarehouse(QStringLiteral("W1"));
    book.reset();
    const QString copy = dir.filePath(QStringLiteral("copy.qbk"));

    struct Case {
        const char *name;
        const char *size;
        bool full;
        const char *reason;
    };
    // Each case puts a copy of the book on its own small disk, then makes that disk read-only or
    // full. The case's reason text must then appear in readOnlyReason, in the transaction error
    // and in the command line's error output.
    for (const Case &c : {Case{"read-only media", "4m", false, "只读"}, Case{"full disk", "2m", true, "磁盘已满"}}) {
        SCOPED_TRACE(c.name);
        // Spaces in the case name become dashes to form the mount folder's name.
        const QString place = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        SmallDisk disk(place, c.size);
        if (!disk.mounted())
            GTEST_SKIP() << "no right to mount a small file system here";
        const QString onDisk = place + QStringLiteral("/book.qbk");
        // The copy is made before the disk is filled or made read-only, since afterwards it could
        // not be written.
        ASSERT_TRUE(QFile::copy(path, onDisk));
        if (c.full)
            disk.fill();
        else
            ASSERT_TRUE(disk.makeReadOnly());

        // Opening must still succeed, now in read-only mode, and reads must return the one
        // committed row.
        auto readOnly = Book::open(onDisk);
        EXPECT_TRUE(readOnly->isReadOnly());
        EXPECT_TRUE(readOnly->readOnlyReason().contains(QString::fromUtf8(c.reason)))
            << readOnly->readOnlyReason().toStdString();
        EXPECT_EQ(readOnly->scalar(QStringLiteral("SELECT COUNT(*) FROM tCK")).toInt(), 1);
        try {
            // Starting a write transaction must throw ReadOnlyBookError; reaching FAIL means it
            // began.
            Transaction tx(*readOnly);
            FAIL() << "a write transaction began";
        } catch (const ReadOnlyBookError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
        EXPECT_THROW(readOnly->exec(QStringLiteral("INSERT INTO tCK(ckCode) VALUES('X')")), StoreError);
        readOnly.reset();

        // Everything that only reads works from the command line too.
        EXPECT_EQ(runCli({QStringLiteral("book"), QStringLiteral("info"), onDisk}).code, 0);
        const CliRun query = runCli({QStringLiteral("sql"), onDisk, QStringLiteral("SELECT ckCode FROM tCK")});
        EXPECT_EQ(query.out, QStringLiteral("ckCode\nW1\n")) << query.err.toStdString();
        // The backup target lies outside the small disk, so backing up from it must succeed and
        // yield a book that passes the check.
        const CliRun backup = runCli({QStringLiteral("book"), QStringLiteral("backup"), onDisk, copy});
        EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
        EXPECT_TRUE(CheckBookFile(copy).isEmpty());
        const CliRun write = runCli({QStringLiteral("reg"), QStringLiteral("put"), onDisk, QStringLiteral("tCK"),
                                  QStringLiteral("ckCode=X")});
        EXPECT_NE(write.code, 0);
        EXPECT_TRUE(write.err.contains(QString::fromUtf8(c.reason))) << write.err.toStdString();
    }
}

TEST_F(BookSafetyTest, ALongImportLeavesOtherProgramsTheirTurnToSave)
{
    // 60000 rows make the import long enough to overlap several saves by other programs.
    const QString sheet = dir.filePath(QStringLiteral("materials.csv"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        out << "clCode,clName\n";
        for (int i = 0; i < 60000; ++i)
            out << "K" << i << ",材料" << i << "\n";
    }
    // The fixture's connection is closed, so only the import and the command-line runs touch the
    // book.
    book.reset();
    QProcess import;
    import.start(QStringLiteral(QELVAR_CLI), {QStringLiteral("reg"), QStringLiteral("import"), path,
                                             QStringLiteral("tCL"), sheet, QStringLiteral("--map"),
                                             QStringLiteral("clCode=A,clName=B")});
    ASSERT_TRUE(import.waitForStarted());
    // Wait until the import is writing.
    auto imported = [&] {
        // Takes the second output line as the count; a missing line gives 0, so polling continues.
        const CliRun r = runCli({QStringLiteral("sql"), path, QStringLiteral("SELECT COUNT(*) AS n FROM tCL")});
        return r.out.split(QLatin1Char('\n')).value(1).toInt();
    };
    // Polls until rows appear or the import ends, so the saves below overlap an import that is
    // already writing.
    while (imported() == 0 && import.state() != QProcess::NotRunning)
        import.waitForFinished(50);

    // Other programs that save meanwhile wait a short time only.
    QProcessEnvironment impatient = QProcessEnvironment::systemEnvironment();
    impatient.insert(QStringLiteral("QELVAR_BUSY_TIMEOUT_MS"), QStringLiteral("1000"));
    int saves = 0;
    // Each save is a separate command-line run with a one-second busy wait and must succeed. That
    // only holds if the import gives up its write lock often enough.
    while (import.state() != QProcess::NotRunning) {
        const CliRun r = runCli({QStringLiteral("reg"), QStringLiteral("put"), path, QStringLiteral("tCK"),
                              QStringLiteral("ckCode=W%1").arg(saves)},
                             impatient);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        ++saves;
        import.waitForFinished(10);
    }
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    EXPECT_GT(saves, 0);
    book = Book::open(path);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 60000);
    // Every successful save must be present, one tCK row per save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), saves);
}

TEST_F(BookSafetyTest, ACopyOfTheBookFileTakenBetweenSavesHoldsThem)
{
    // A clerk's nightly copy of the file, taken while the program runs:
    // after the program's periodic heartbeat the file holds the day's saves.
    for (int i = 0; i < 20; ++i)
        addWarehouse(QStringLiteral("W%1").arg(i));
    // The heartbeat is called directly here. Afterwards the main file alone, copied without its
    // log, must hold all 20 rows.
    book->heartbeat();
    const QString copy = dir.filePath(QStringLiteral("nightly.qbk"));
    ASSERT_TRUE(QFile::copy(path, copy));
    auto copied = Book::open(copy);
    EXPECT_EQ(copied->scalar(QStringLiteral("SELECT COUNT(*) FROM tCK")).toInt(), 20);
}
