#pragma once

#include "session/winkeys.h"

#include <QString>
#include <array>
#include <stdexcept>

namespace qelvar {

class Book;

// Raised by a core service asked to do what the login user has no right to;
// the text says which right is missing.
class RightsError : public std::runtime_error {
public:
    explicit RightsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The login user's rights for the whole session. The windows enable their
// buttons from these tables, and the core services check them again, so a
// right is never only a matter of a greyed button.
class Rights {
public:
    enum InfoFlag { InfoRead, InfoAdd, InfoEdit, InfoDelete, InfoExport, InfoFlagCount };
    enum SheetFlag {
        SheetRead,
        SheetAdd,
        SheetEdit,
        SheetDelete,
        SheetCheck,
        SheetPrint,
        SheetExport,
        SheetFlagCount
    };
    enum QueryFlag { QueryExe, QueryPrint, QueryExport, QueryFlagCount };
    // In the order their right names sort.
    enum JJBRight { JJBOpen, JJBRecord, JJBProcess, JJBDelete, JJBReprice, JJBTicket, JJBCount };
    enum GZBRight { GZBOpen, GZBInput, GZBDefine, GZBPrint, GZBExport, GZBCount };

    std::array<std::array<bool, InfoFlagCount>, InfoWinCount> RightsInfo{};
    std::array<std::array<bool, SheetFlagCount>, SheetWinCount> RightsSheet{};
    std::array<std::array<bool, QueryFlagCount>, QueryWinCount> RightsQuery{};
    std::array<bool, JJBCount> RightsJJB{};
    std::array<bool, GZBCount> RightsGZB{};

    // Every flag false, as while no session is open.
    void clear();

    // Reads the rights rows of `user`. A window without a row gives every
    // flag to a built-in user and none to anybody else; the piece-work and
    // wage rights count only when all six (five) rows are there.
    void load(Book &book, const QString &user, bool superUser);

    // Throw RightsError unless the flag is set.
    void requireInfo(int win, InfoFlag flag) const;
    void requireSheet(int win, SheetFlag flag) const;
    void requireQuery(int win, QueryFlag flag) const;
    void requireJJB(JJBRight right) const;
    void requireGZB(GZBRight right) const;
};

} // namespace qelvar
