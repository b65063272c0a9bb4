#pragma once

#include "session/rights.h"

#include <QString>

namespace qelvar {
class Book;
}

namespace qelvar::cli {

// The user a command acts as (--user NAME; 管理员 when not given): a user of
// the book, spelled as the book spells him, with the rights he holds there.
// The command line then goes through the same core checks as the windows,
// and only a real user's name is stamped on what it saves.
struct BookUser {
    QString name;
    bool superUser = false;
    Rights rights;
};

// Throws StoreError when the book has no user of that name.
BookUser ActAsUser(Book &book, const QString &name);

} // namespace qelvar::cli
