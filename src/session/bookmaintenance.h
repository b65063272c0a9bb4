#pragma once

#include <QString>

namespace qelvar {

class Session;

// "整理另存备份" behind the main window's dialogs: a ".bak" copy of the open
// book, compaction when no other session has the book open, and a save-as
// copy of the right file. Remembers the book it started on, because the
// compaction ends the session.
class BookMaintenance {
public:
    // Throws RightsError unless the login user is a built-in user.
    explicit BookMaintenance(Session &session);

    const QString &bookFile() const { return m_bookFile; }
    // JoinPath(GetBakPath(), book name + ".bak").
    const QString &bakFile() const { return m_bakFile; }

    // Copies the open book to bakFile(), replacing it. False when that fails.
    bool MakeBakCopy();

    // 99 (CompactOthersOpen) when another session has the book open, and the
    // session stays open. Otherwise the session is closed and the book
    // compacted; the result is CompactWithBackup's code.
    int Compact();

    // The file the save-as copy is taken from after `code`: the book itself
    // when it is whole (0, 1, 2), otherwise the ".bak" copy.
    QString SaveAsSource(int code) const;

    // True when `target` names the book file itself.
    bool IsBookItself(const QString &target) const;

    enum class SaveAs { Copied, RefusedBookItself, Failed };
    // Copies `source` to `target`, replacing it; never over the book itself.
    SaveAs SaveCopy(const QString &source, const QString &target) const;

    // The message shown for each result code.
    static QString ResultMessage(int code);

private:
    Session &m_session;
    QString m_bookFile;
    QString m_bakFile;
};

} // namespace qelvar
