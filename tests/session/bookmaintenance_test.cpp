/*
 * Tests book maintenance run from a logged-in session. MakeBakCopy copies the book into the backup
 * folder under the login's book name. Compact either compacts and ends the session or, when
 * another connection is open, leaves the book alone. SaveAsSource picks the file SaveCopy should
 * copy from for each compact result. SaveCopy refuses the book's own file however its path is
 * spelled, and building BookMaintenance for a user who is not built in throws RightsError.
 */
#include "../store/bookfixture.h"

#include "session/bookmaintenance.h"
#include "session/rights.h"
#include "session/session.h"
#include "store/appfolders.h"

#include <QFileInfo>

using namespace qelvar;

namespace {

class MaintenanceTest : public BookFixture {
protected:
    // Connects the session to the fixture's book, hands it the login under a fixed book name, then
    // opens it for work; that book name also names the .bak file.
    void login(const QString &user)
    {
        session.connectBook(path);
        session.setLogin(QStringLiteral("维护测试"), path, user);
        session.OpenDatabaseToWork();
    }
    Session session;
};

} // namespace

TEST_F(MaintenanceTest, AnotherOpenSessionLeavesTheBookAloneAndOffersTheBakCopy)
{
    login(QStringLiteral("管理员")); // the fixture's own connection is the other session
    BookMaintenance m(session);
    ASSERT_TRUE(m.MakeBakCopy());
    EXPECT_EQ(m.bakFile(), GetBakPath() + QStringLiteral("维护测试.bak"));
    EXPECT_EQ(ReadBookName(m.bakFile()), QStringLiteral("测试账册"));

    // The fixture still holds its own connection, so compaction is refused as others-open and the
    // session stays open.
    EXPECT_EQ(m.Compact(), CompactOthersOpen);
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(m.SaveAsSource(CompactOthersOpen), m.bakFile());
    const QString target = dir.filePath(QStringLiteral("copy.qbk"));
    EXPECT_EQ(m.SaveCopy(m.SaveAsSource(CompactOthersOpen), target),
              BookMaintenance::SaveAs::Copied);
    EXPECT_EQ(ReadBookName(target), QStringLiteral("测试账册"));
}

TEST_F(MaintenanceTest, AloneTheBookIsCompactedAndTheSessionEnds)
{
    run(QStringLiteral("INSERT INTO tCK(ckCode, ckName) VALUES('A', '总仓')"));
    // Dropping the fixture's connection first leaves this session alone on the book, so compaction
    // can proceed.
    book.reset();
    login(QStringLiteral("厂长"));
    BookMaintenance m(session);
    ASSERT_TRUE(m.MakeBakCopy());
    EXPECT_EQ(m.Compact(), CompactDone);
    EXPECT_FALSE(session.isConnected());
    // Compaction ended the session: it is disconnected and the login user is cleared.
    EXPECT_TRUE(session.LoginUser.isEmpty());

    EXPECT_EQ(m.SaveAsSource(CompactDone), path);
    const QString target = dir.filePath(QStringLiteral("after.qbk"));
    EXPECT_EQ(m.SaveCopy(m.SaveAsSource(CompactDone), target), BookMaintenance::SaveAs::Copied);
    auto copy = Book::open(target);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT ckName FROM tCK WHERE ckCode='A'")).toString(),
              QStringLiteral("总仓"));
}

TEST_F(MaintenanceTest, TheBookItselfIsNeverASaveAsTarget)
{
    login(QStringLiteral("管理员"));
    BookMaintenance m(session);
    const QString sameFile =
        QFileInfo(path).absolutePath() + QStringLiteral("/./") + QFileInfo(path).fileName();
    // The /./ spelling resolves to the book file, so it counts as the book itself and SaveCopy
    // refuses it, leaving the book's name intact.
    EXPECT_TRUE(m.IsBookItself(sameFile));
    EXPECT_EQ(m.SaveCopy(m.bakFile(), sameFile), BookMaintenance::SaveAs::RefusedBookItself);
    EXPECT_EQ(ReadBookName(path), QStringLiteral("测试账册"));
}

TEST_F(MaintenanceTest, SaveAsSourceFollowsTheResultCode)
{
    login(QStringLiteral("管理员"));
    BookMaintenance m(session);
    for (int code : {CompactDone, CompactNoSafetyCopy, CompactFailedRestored, CompactNotReplaced})
        EXPECT_EQ(m.SaveAsSource(code), path) << code;
    for (int code : {CompactFailedLost, CompactOthersOpen})
        EXPECT_EQ(m.SaveAsSource(code), m.bakFile()) << code;
}

TEST_F(MaintenanceTest, OnlyBuiltInUsersMayMaintain)
{
    run(QStringLiteral("INSERT INTO sysTovakUsers(useman) VALUES('小王')"));
    login(QStringLiteral("小王"));
    EXPECT_THROW(BookMaintenance{session}, RightsError);
}
