/*
 * Handles a superuser's maintenance of the open book. The constructor fixes the book path and the
 * .bak path and refuses other users. MakeBakCopy and SaveCopy turn a StoreError from CopyBookFile
 * into a false or Failed result. Compact either declines or closes the session and hands the file
 * to CompactWithBackup. SaveAsSource and ResultMessage then map the returned code to the file to
 * copy from and the text to show.
 */
#include "session/bookmaintenance.h"

#include "session/rights.h"
#include "session/session.h"
#include "store/appfolders.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFileInfo>

namespace qelvar {

namespace {

// When both files exist their canonical paths are compared, so links and '..' resolve to one file;
// otherwise the cleaned absolute paths are compared as text.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

BookMaintenance::BookMaintenance(Session &session)
    : m_session(session), m_bookFile(session.LoginBookFile),
      m_bakFile(JoinPath(GetBakPath(), session.LoginBookName + QStringLiteral(".bak")))
{
    if (!session.IsSuperUser)
        throw RightsError(QStringLiteral("只有管理员和厂长可以整理备份账册。"));
}

bool BookMaintenance::MakeBakCopy()
{
    try {
        QDir().mkpath(GetBakPath());
        CopyBookFile(m_bookFile, m_bakFile);
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

int BookMaintenance::Compact()
{
    // More than one user means a session besides this one; without an open book the count is
    // skipped and compaction goes ahead.
    if (m_session.book() && CountBookUsers(*m_session.book()) > 1)
        return CompactOthersOpen;
    m_session.CloseDatabaseToEnd();
    return CompactWithBackup(m_bookFile);
}

QString BookMaintenance::SaveAsSource(int code) const
{
    switch (code) {
    case CompactDone:
    case CompactNoSafetyCopy:
    case CompactFailedRestored:
    // After these codes the book is whole, so the copy is taken from it; any other code, including
    // CompactOthersOpen and unknown ones, takes the .bak.
    case CompactNotReplaced:
        return m_bookFile;
    default:
        return m_bakFile;
    }
}

bool BookMaintenance::IsBookItself(const QString &target) const
{
    return sameFile(target, m_bookFile);
}

BookMaintenance::SaveAs BookMaintenance::SaveCopy(const QString &source,
                                                  const QString &target) const
{
    // Checked before copying, so a save-as never writes over the book file itself.
    if (IsBookItself(target))
        return SaveAs::RefusedBookItself;
    try {
        CopyBookFile(source, target);
        return SaveAs::Copied;
    } catch (const StoreError &) {
        return SaveAs::Failed;
    }
}

QString BookMaintenance::ResultMessage(int code)
{
    switch (code) {
    case CompactDone:
        return QStringLiteral("账册已整理压缩完毕，备份文件已另存。\n请重新登录账册。");
    case CompactNoSafetyCopy:
        return QStringLiteral(
            "无法建立安全副本，账册没有整理，原账册未作任何改动；备份文件已另存。\n"
            "请重新登录账册。");
    case CompactFailedRestored:
        return QStringLiteral("整理压缩失败，账册已恢复为整理前的样子；备份文件已另存。\n"
                              "请重新登录账册。");
    case CompactFailedLost:
        return QStringLiteral("整理压缩失败，而且账册未能恢复！已另存的是整理前的备份文件，"
                              "请用它替换原账册文件。");
    case CompactNotReplaced:
        return QStringLiteral("整理压缩没有完成，账册未作任何改动；备份文件已另存。\n"
                              "请重新登录账册。");
    case CompactOthersOpen:
        return QStringLiteral("有其他用户正在使用此账册，本次没有整理压缩；"
                              "已另存的是账册的备份文件。");
    default:
        return QStringLiteral("整理结果未知（代码 %1）。").arg(code);
    }
}

} // namespace qelvar
