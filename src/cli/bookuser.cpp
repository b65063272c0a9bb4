/*
 * Finds the trimmed name among the book's users and builds a BookUser from the book's spelling of
 * it, its super-user flag and its loaded rights; an unknown name throws StoreError.
 */
#include "cli/bookuser.h"

#include "session/session.h"
#include "session/userservice.h"
#include "store/book.h"
#include "store/storeerror.h"

namespace qelvar::cli {

BookUser ActAsUser(Book &book, const QString &name)
{
    BookUser user;
    if (!UserService(book, false).userExists(name.trimmed(), &user.name))
        throw StoreError(
            QStringLiteral("账册中没有用户“%1”（用 user list 查看已有的用户）。").arg(name));
    user.superUser = Session::IsSuperUserName(user.name);
    user.rights.load(book, user.name, user.superUser);
    return user;
}

} // namespace qelvar::cli
