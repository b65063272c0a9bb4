#pragma once

#include <QString>

namespace qelvar {

class Book;

// The sessions that have a book open, kept in the book itself (sysSessions)
// so that every process sees the same list. An entry is live while its
// process runs: on this machine that is checked directly, for other machines
// by a heartbeat younger than staleAfterSeconds().
class SessionRegistry {
public:
    static qint64 enter(Book &book, const QString &user);
    static void beat(Book &book, qint64 id);
    static void leave(Book &book, qint64 id);
    // Live entries, this session's own included. Removes dead entries of this
    // machine as it goes.
    static int countLive(Book &book);
    static int staleAfterSeconds() { return 120; }

    // Identity of this machine and boot, so that a reused process number
    // after a restart is not mistaken for a live session.
    static QString hostName();
    static QString bootId();
};

} // namespace qelvar
