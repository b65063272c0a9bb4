// Automatic backups: rotation over simulated days, the copy and its check,
// a copy taken while another process writes, refusals, restore.

#include "bookfixture.h"

#include "store/appfolders.h"
#include "store/autobackup.h"
#include "store/backuprunner.h"
#include "store/inifile.h"
#include "store/sessionregistry.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <set>

using namespace qelvar;

namespace {

const QDate kStart(2026, 1, 1);

// Every automatic backup a process would have made, one per day, from
// `days` (offsets from kStart, ascending), rotated after each as Make does.
QList<QDate> rotatedDays(const QList<int> &days, const BackupPolicy &policy)
{
    QList<BackupFile> present;
    for (int d : days) {
        present.prepend({QStringLiteral("b-%1").arg(d), kStart.addDays(d)});
        present = AutoBackup::Keep(present, policy);
    }
    QList<QDate> dates;
    for (const BackupFile &b : present)
        dates << b.date;
    return dates;
}

QList<int> everyDay(int from, int to)
{
    QList<int> days;
    for (int d = from; d <= to; ++d)
        days << d;
    return days;
}

struct RotationCase {
    const char *name;
    QList<int> days;
    BackupPolicy policy;
    QList<QDate> kept; // newest first
};

class BackupRotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(BackupRotationTest, KeepsTheNewestOfEachDayWeekAndMonth)
{
    const RotationCase &c = GetParam();
    EXPECT_EQ(rotatedDays(c.days, c.policy), c.kept);
}

BackupPolicy policy(int daily, int weekly, int monthly)
{
    BackupPolicy p;
    p.daily = daily;
    p.weekly = weekly;
    p.monthly = monthly;
    return p;
}

// 2026-01-01 is a Thursday: ISO weeks start on the 5th, 12th, 19th ...
const RotationCase kRotationCases[] = {
    {"FewerThanTheDailyCount",
     everyDay(0, 4),
     policy(7, 4, 12),
     {QDate(2026, 1, 5), QDate(2026, 1, 4), QDate(2026, 1, 3), QDate(2026, 1, 2),
      QDate(2026, 1, 1)}},
    // A year of daily backups: the last 7 days, the Sundays closing the three
    // weeks before, and the last day of each earlier month back to the
    // twelfth.
    {"AYearEveryDay",
     everyDay(0, 364),
     policy(7, 4, 12),
     {QDate(2026, 12, 31), QDate(2026, 12, 30), QDate(2026, 12, 29), QDate(2026, 12, 28),
      QDate(2026, 12, 27), QDate(2026, 12, 26), QDate(2026, 12, 25), QDate(2026, 12, 20),
      QDate(2026, 12, 13), QDate(2026, 11, 30), QDate(2026, 10, 31), QDate(2026, 9, 30),
      QDate(2026, 8, 31),  QDate(2026, 7, 31),  QDate(2026, 6, 30),  QDate(2026, 5, 31),
      QDate(2026, 4, 30),  QDate(2026, 3, 31),  QDate(2026, 2, 28),  QDate(2026, 1, 31)}},
    // Periods are those that have backups: a holiday of two months takes
    // none of the older ones away.
    {"AfterALongHoliday",
     QList<int>{0, 1, 2, 90, 91},
     policy(2, 3, 2),
     {QDate(2026, 4, 2), QDate(2026, 4, 1), QDate(2026, 1, 3)}},
    {"NothingConfiguredKeepsTheNewest", everyDay(0, 20), policy(0, 0, 0), {QDate(2026, 1, 21)}},
    {"OnlyMonths", everyDay(0, 75), policy(0, 0, 2), {QDate(2026, 3, 17), QDate(2026, 2, 28)}},
};

INSTANTIATE_TEST_SUITE_P(AutoBackup, BackupRotationTest, ::testing::ValuesIn(kRotationCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A book with a few documents and the backup folder beside it.
class AutoBackupTest : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        bak = dir.filePath(QStringLiteral("bak"));
        run(QStringLiteral("INSERT INTO tCK (ckCode, ckName) VALUES (?, ?)"),
            {QStringLiteral("A"), QStringLiteral("面料库")});
    }
    // Every material receipt with its three lines, each line naming its
    // document in its remark: what document_maker writes.
    static void expectEveryDocumentWhole(const QString &file)
    {
        BookOpenOptions options;
        options.upgrade = false;
        options.registerSession = false;
        auto copy = Book::open(file, options);
        const qint64 heads =
            copy->scalar(QStringLiteral("SELECT COUNT(*) FROM dCLRK")).toLongLong();
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")).toLongLong(),
                  3 * heads);
        EXPECT_EQ(
            copy->scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM dCLRKmx b JOIN dCLRK h ON h.sheetID=b.sheetID "
                             "WHERE b.rowmark LIKE h.remark || '-%'"))
                .toLongLong(),
            3 * heads);
    }
    QStringList backupNames() const
    {
        return QDir(bak).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QString bak;
};

TEST_F(AutoBackupTest, MadeDayByDayTheFolderHoldsWhatTheRotationKeeps)
{
    const BackupPolicy p = policy(3, 2, 2);
    QList<int> days = everyDay(0, 40);
    for (int d : days) {
        run(QStringLiteral("UPDATE tCK SET ckName=? WHERE ckCode='A'"), {QString::number(d)});
        const QString made = AutoBackup::Make(path, bak, kStart.addDays(d), p);
        EXPECT_EQ(QFileInfo(made).fileName(), AutoBackup::FileName(path, kStart.addDays(d)));
    }
    QStringList expected;
    for (const QDate &d : rotatedDays(days, p))
        expected.prepend(QStringLiteral("test-%1.qbk").arg(d.toString(Qt::ISODate)));
    EXPECT_EQ(backupNames(), expected);

    // Each holds the book as it was that day.
    const QList<BackupFile> listed = AutoBackup::List(bak, path);
    ASSERT_FALSE(listed.isEmpty());
    for (const BackupFile &b : listed) {
        BookOpenOptions options;
        options.registerSession = false;
        auto copy = Book::open(b.path, options);
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT ckName FROM tCK")).toInt(),
                  kStart.daysTo(b.date));
        EXPECT_GT(b.sizeBytes, 0);
    }
}

TEST_F(AutoBackupTest, ListingTakesOnlyThisBooksBackups)
{
    QDir().mkpath(bak);
    for (const char *name : {"test-2026-01-02.qbk", "test-2026-01-03.qbk", "test-x-2026-01-04.qbk",
                             "test-2026-13-01.qbk", "test-2026-01-05.qbk.partial",
                             "other-2026-01-05.qbk", ".test-2026-01-06.qbk.partial", "test.bak"}) {
        QFile f(QDir(bak).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const BackupFile &b : AutoBackup::List(bak, path))
        names << QFileInfo(b.path).fileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("test-2026-01-03.qbk"),
                                  QStringLiteral("test-2026-01-02.qbk")}));
}

TEST_F(AutoBackupTest, ACopyTakenWhileAnotherProcessWritesHoldsWholeDocuments)
{
    QProcess maker;
    maker.start(QStringLiteral(QELVAR_DOCMAKER),
                {path, QStringLiteral("w"), QStringLiteral("400")});
    ASSERT_TRUE(maker.waitForStarted());
    // Copies one after the other while it writes, and one after it ended.
    QString last;
    int copies = 0;
    for (bool writing = true; writing; ++copies) {
        writing = maker.state() != QProcess::NotRunning && !maker.waitForFinished(0);
        last = AutoBackup::Make(path, bak, kStart.addDays(copies), BackupPolicy());
        expectEveryDocumentWhole(last);
    }
    ASSERT_EQ(maker.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    BookOpenOptions options;
    options.registerSession = false;
    EXPECT_EQ(
        Book::open(last, options)->scalar(QStringLiteral("SELECT COUNT(*) FROM dCLRK")).toInt(),
        400);
}

// While the book is open in this process, another process that opens and
// closes it must not find itself the last user: that one would check the
// log into the book and delete it under this process. Disabled while
// Book::open still reads the file's header by itself, which gives up this
// process's locks; the copy's own way in goes through SQLite only.
TEST_F(AutoBackupTest, ACopyOfABookOpenHereKeepsThisProcesssLocks)
{
    run(QStringLiteral("UPDATE tCK SET ckName='x'"));
    AutoBackup::Make(path, bak, kStart, BackupPolicy());
    QProcess other;
    other.start(QStringLiteral(QELVAR_CLI), {QStringLiteral("book"), QStringLiteral("info"), path});
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK WHERE ckName='x'")), 1);
}

struct RefusedPlace {
    const char *name;
    QString (*folder)(const QString &base); // made from a scratch folder
};

class RefusedPlaceTest : public AutoBackupTest,
                         public ::testing::WithParamInterface<RefusedPlace> {};

TEST_P(RefusedPlaceTest, ARefusedFolderIsNamedAndNothingIsLeftBehind)
{
    const QString folder = GetParam().folder(dir.path());
    try {
        AutoBackup::Make(path, folder, kStart, BackupPolicy());
        FAIL() << "no refusal for " << folder.toStdString();
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(folder)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有备份"))) << e.message().toStdString();
    }
    EXPECT_TRUE(AutoBackup::List(folder, path).isEmpty());
}

// Both refuse the superuser too, who may write anywhere else.
const RefusedPlace kRefusedPlaces[] = {
    {"UnderAFile",
     [](const QString &base) {
         QFile f(base + QStringLiteral("/plain"));
         f.open(QIODevice::WriteOnly);
         return base + QStringLiteral("/plain/bak");
     }},
    {"AFolderNoOneMayWriteIn", [](const QString &) { return QStringLiteral("/proc"); }},
};

INSTANTIATE_TEST_SUITE_P(AutoBackup, RefusedPlaceTest, ::testing::ValuesIn(kRefusedPlaces),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AutoBackupTest, AFailedCopyLeavesThatDaysEarlierBackupAsItWas)
{
    const QString first = AutoBackup::Make(path, bak, kStart, BackupPolicy());
    const QByteArray before = [&] {
        QFile f(first);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    book.reset();
    QFile::remove(path);
    EXPECT_THROW(AutoBackup::Make(path, bak, kStart, BackupPolicy()), StoreError);
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(backupNames(), QStringList{QFileInfo(first).fileName()});
}

TEST_F(AutoBackupTest, AnEarlierBackupOpenAsABookIsNotReplaced)
{
    const QString first = AutoBackup::Make(path, bak, kStart, BackupPolicy());
    BookOpenOptions options;
    options.registerSession = false;
    auto opened = Book::open(first, options);
    opened->exec(QStringLiteral("UPDATE tCK SET ckName='改过'"));
    run(QStringLiteral("UPDATE tCK SET ckName='新'"));
    EXPECT_THROW(AutoBackup::Make(path, bak, kStart, BackupPolicy()), StoreError);
    EXPECT_EQ(opened->scalar(QStringLiteral("SELECT ckName FROM tCK")).toString(),
              QStringLiteral("改过"));
    EXPECT_EQ(backupNames().filter(QStringLiteral("partial")), QStringList());
    opened.reset();
    // Closed again, it is replaced as any other.
    AutoBackup::Make(path, bak, kStart, BackupPolicy());
    options.upgrade = false;
    EXPECT_EQ(
        Book::open(first, options)->scalar(QStringLiteral("SELECT ckName FROM tCK")).toString(),
        QStringLiteral("新"));
}

TEST_F(AutoBackupTest, RestoreRoundTrip)
{
    run(QStringLiteral("INSERT INTO tCK (ckCode, ckName) VALUES ('B', '成品库')"));
    const QString backup = AutoBackup::Make(path, bak, kStart, BackupPolicy());
    run(QStringLiteral("DELETE FROM tCK"));
    book.reset();

    // Not over an existing book unless asked.
    EXPECT_THROW(AutoBackup::Restore(backup, path, false), StoreError);
    AutoBackup::Restore(backup, path, true);
    book = Book::open(path);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), 2);
    EXPECT_TRUE(CheckBookFile(path).isEmpty());
    // Restoring never changes the backup.
    EXPECT_TRUE(CheckBookFile(backup).isEmpty());

    const QString elsewhere = dir.filePath(QStringLiteral("new/restored.qbk"));
    AutoBackup::Restore(backup, elsewhere, false);
    EXPECT_EQ(ReadBookName(elsewhere), QStringLiteral("测试账册"));
}

TEST_F(AutoBackupTest, RestoreRefusesADamagedBackupAndABookInUse)
{
    const QString backup = AutoBackup::Make(path, bak, kStart, BackupPolicy());
    const QString damaged = dir.filePath(QStringLiteral("damaged.qbk"));
    {
        QFile in(backup);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // The header stays, the pages behind it are overwritten.
        for (qsizetype i = 4096; i < bytes.size(); i += 7)
            bytes[i] = char(0x5a);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QString target = dir.filePath(QStringLiteral("target.qbk"));
    EXPECT_THROW(AutoBackup::Restore(damaged, target, false), StoreError);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*target*")}, QDir::Files | QDir::Hidden),
              QStringList());

    // `book` is registered as a session: the open book is not replaced.
    try {
        AutoBackup::Restore(backup, path, true);
        FAIL() << "restored over a book in use";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("正有 1 个用户")))
            << e.message().toStdString();
    }
}

// The runner: one backup at a time, a book waiting only once, and the daily
// backup of a book that stays open.
class BackupRunnerTest : public AutoBackupTest {
protected:
    QString ini() const { return dir.filePath(QStringLiteral("index.ini")); }
};

TEST_F(BackupRunnerTest, RunsOneAtATimeAndQueuesABookOnce)
{
    const QString second = dir.filePath(QStringLiteral("second.qbk"));
    CreateBookFile(second, QStringLiteral("第二"));
    BackupRunner runner(bak, ini());
    QStringList events;
    QObject::connect(&runner, &BackupRunner::started, [&](const QString &f) {
        events << QStringLiteral("start ") + QFileInfo(f).fileName();
    });
    QObject::connect(&runner, &BackupRunner::finished,
                     [&](const QString &f, const QString &made, const QString &error) {
                         EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                         EXPECT_TRUE(QFileInfo::exists(made));
                         events << QStringLiteral("done ") + QFileInfo(f).fileName();
                     });
    runner.request(path, kStart);
    runner.request(second, kStart);
    runner.request(second, kStart.addDays(1));
    EXPECT_TRUE(runner.isBusy());
    runner.waitForDone();
    EXPECT_FALSE(runner.isBusy());
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("start test.qbk"), QStringLiteral("done test.qbk"),
                           QStringLiteral("start second.qbk"), QStringLiteral("done second.qbk")}));
    // The waiting request took the later date.
    EXPECT_EQ(AutoBackup::List(bak, second).size(), 1);
    EXPECT_EQ(AutoBackup::List(bak, second).first().date, kStart.addDays(1));
}

TEST_F(BackupRunnerTest, ABookKeptOpenIsCopiedOnceADayAndWhenClosed)
{
    BackupRunner runner(bak, ini());
    int finished = 0;
    QObject::connect(&runner, &BackupRunner::finished, [&] { ++finished; });
    AutoBackup::Make(path, bak, kStart, BackupPolicy());
    runner.bookOpened(path);
    runner.tick(kStart);
    EXPECT_FALSE(runner.isBusy());
    runner.tick(kStart.addDays(1));
    runner.waitForDone();
    runner.tick(kStart.addDays(1));
    EXPECT_FALSE(runner.isBusy());
    ASSERT_EQ(finished, 1);
    runner.bookClosed(kStart.addDays(2));
    runner.waitForDone();
    ASSERT_EQ(finished, 2);
    runner.tick(kStart.addDays(3)); // closed: no more daily copies
    EXPECT_FALSE(runner.isBusy());
    QList<QDate> dates;
    for (const BackupFile &b : AutoBackup::List(bak, path))
        dates << b.date;
    EXPECT_EQ(dates, (QList<QDate>{kStart.addDays(2), kStart.addDays(1), kStart}));
}

TEST_F(BackupRunnerTest, SwitchedOffInTheIniNothingIsCopiedAndAFailureIsLogged)
{
    IniWriteBool(ini(), QStringLiteral("AutoBackup"), QStringLiteral("Enabled"), false);
    BackupRunner off(bak, ini());
    off.request(path, kStart);
    EXPECT_FALSE(off.isBusy());
    EXPECT_FALSE(QFileInfo::exists(bak));

    IniWriteBool(ini(), QStringLiteral("AutoBackup"), QStringLiteral("Enabled"), true);
    BackupRunner failing(QStringLiteral("/proc/qelvar-bak"), ini());
    QStringList outcome;
    QObject::connect(&failing, &BackupRunner::finished,
                     [&](const QString &, const QString &made, const QString &error) {
                         outcome << made << error;
                     });
    failing.request(path, kStart);
    failing.waitForDone();
    ASSERT_EQ(outcome.size(), 2);
    EXPECT_TRUE(outcome[0].isEmpty());
    EXPECT_TRUE(outcome[1].contains(QStringLiteral("/proc/qelvar-bak")));
    QFile log(GetErrLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("自动备份失败：") + path));
}

} // namespace
