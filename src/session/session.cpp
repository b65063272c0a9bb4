/*
 * Holds the session state and drives its transitions. connectBook replaces the Book connection.
 * OpenDatabaseToWork derives flags from the login fields, loads settings, rights and the material
 * and product caches, empties the ticket queue, then upgrades the book and repairs its counters.
 * CloseDatabaseToEnd resets every field and drops the connection. Signals are emitted between
 * steps, so listeners see the parts already loaded. Each reload rebuilds its cache from scratch
 * with a plain SELECT.
 */
#include "session/session.h"

#include "session/userservice.h"
#include "store/appfolders.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/documentcounter.h"
#include "store/migrations.h"
#include "store/storeerror.h"

#include <QSqlQuery>

namespace qelvar {

namespace {

const QString kMaterials =
    QStringLiteral("SELECT clCode, clName, unit, price FROM tCL ORDER BY clCode");
const QString kProducts = QStringLiteral("SELECT cpCode, cpName FROM tCP ORDER BY cpCode");
const QString kEmptyTicketQueue = QStringLiteral("DELETE FROM gJJBgp");

} // namespace

Session::Session(QObject *parent) : QObject(parent) {}

Session::~Session() = default;

bool Session::IsSuperUserName(const QString &user)
{
    return UserService::IsBuiltInUser(user);
}

bool Session::IsLocalBookFile(const QString &file)
{
    // Any doubled backslash or doubled slash makes the path non-local, so a share path that starts
    // with two backslashes counts as remote.
    return !file.contains(QLatin1String("\\\\")) && !file.contains(QLatin1String("//"));
}

void Session::connectBook(const QString &path)
{
    // The old connection is released first, so if Book::open throws the session is left with no
    // connection at all.
    disconnectBook();
    BookOpenOptions options;
    // The upgrade is a step of OpenDatabaseToWork, after the login.
    options.upgrade = false;
    m_book = Book::open(path, options);
    // Work files are tidied only after the open has succeeded.
    TidyBookWorkFiles(path);
}

void Session::disconnectBook()
{
    m_book.reset();
}

void Session::setLogin(const QString &bookName, const QString &bookFile, const QString &user)
{
    LoginBookName = bookName;
    LoginBookFile = bookFile;
    LoginUser = user;
}

void Session::OpenDatabaseToWork()
{
    // It needs connectBook and setLogin to have run first; without a connection it throws before
    // any state changes.
    if (!m_book)
        throw StoreError(QStringLiteral("没有连接账册。"));
    BookIniFile = qelvar::BookIniFile(LoginBookName);
    IsSuperUser = IsSuperUserName(LoginUser);
    IsLocalBook = IsLocalBookFile(LoginBookFile);
    // m_open is set before the steps run, so a step that throws leaves isOpen true along with
    // whatever was already loaded.
    m_open = true;

    DoLoadSysParams();
    Q_EMIT sysParamsLoaded();
    DoLoadUserRights();
    Q_EMIT userRightsLoaded();
    reloadMaterials();
    reloadProducts();
    // Printed tickets are only good for the session that printed them.
    m_book->exec(kEmptyTicketQueue);
    UpgradeBook(*m_book);
    DoCheckRepairMaxID(*m_book);
    Q_EMIT opened();
}

void Session::CloseDatabaseToEnd()
{
    disconnectBook();
    BookIniFile.clear();
    LoginBookName.clear();
    LoginBookFile.clear();
    LoginUser.clear();
    FUserComInfo.clear();
    // Assigning {} resets all three captions to empty strings.
    FClsMaterial = {};
    FClsProduct = {};
    IsSuperUser = false;
    IsLocalBook = false;
    rights.clear();
    m_materials.clear();
    m_products.clear();
    m_open = false;
    Q_EMIT closed();
}

void Session::DoLoadSysParams()
{
    FClsMaterial = SysParams::ReadClassCaptions(*m_book, QStringLiteral("CL"));
    FClsProduct = SysParams::ReadClassCaptions(*m_book, QStringLiteral("CP"));
    FUserComInfo = SysParams::ReadCompanyName(*m_book);
}

void Session::DoLoadUserRights()
{
    rights.load(*m_book, LoginUser, IsSuperUser);
}

void Session::reloadMaterials()
{
    m_materials.clear();
    QSqlQuery q = m_book->exec(kMaterials);
    while (q.next())
        m_materials.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               Decimal4::fromRaw(q.value(3).toLongLong())});
}

void Session::reloadProducts()
{
    m_products.clear();
    QSqlQuery q = m_book->exec(kProducts);
    while (q.next())
        m_products.push_back({q.value(0).toString(), q.value(1).toString()});
}

} // namespace qelvar
