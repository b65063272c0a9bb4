#pragma once

#include "session/rights.h"
#include "session/sysparams.h"
#include "store/decimal4.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace qelvar {

class Book;

// One row of the cached material list.
struct MaterialItem {
    QString clCode;
    QString clName;
    QString unit;
    Decimal4 price;
};

// One row of the cached product list.
struct ProductItem {
    QString cpCode;
    QString cpName;
};

// Who works in which account book: the one connection to the book, the login
// user, the book's settings and the user's rights. The main window creates it
// and hands it to every window and service; nothing else holds session state.
//
// Two states: no session (all texts empty, every right false) and a session
// open after OpenDatabaseToWork. The login wizard connects the book and sets
// the login fields in between.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    QString LoginBookName;
    QString LoginBookFile;
    QString LoginUser;
    QString BookIniFile;
    QString FUserComInfo;
    ClassCaptions FClsMaterial;
    ClassCaptions FClsProduct;
    bool IsSuperUser = false;
    bool IsLocalBook = false;
    Rights rights;

    static bool IsSuperUserName(const QString &user);
    static bool IsLocalBookFile(const QString &file);

    // The connection to the book (cnMain); nullptr while none
    // is connected. Child windows use it; they never keep it beyond their
    // own life.
    Book *book() const { return m_book.get(); }
    bool isConnected() const { return m_book != nullptr; }
    // True between a successful OpenDatabaseToWork and CloseDatabaseToEnd.
    bool isOpen() const { return m_open; }

    // Connects to the book at `path` (closing any other first), without
    // upgrading it yet. Throws StoreError when it cannot be opened.
    void connectBook(const QString &path);
    void disconnectBook();
    // What the login wizard hands over after a successful login.
    void setLogin(const QString &bookName, const QString &bookFile, const QString &user);

    // Starts the session on the connected book: settings, rights, the cached
    // lists, an empty ticket queue, the book's upgrade and the repair of the
    // document counters, in this order. An error stops the sequence where it
    // happens and reaches the caller; what ran before it stays in effect.
    void OpenDatabaseToWork();
    // Closes the connection and forgets the login, the settings and every
    // right.
    void CloseDatabaseToEnd();

    void DoLoadSysParams();
    void DoLoadUserRights();

    // The cached lists of materials and products; windows that change these
    // registers reload them so that pick lists elsewhere stay current.
    const std::vector<MaterialItem> &materials() const { return m_materials; }
    const std::vector<ProductItem> &products() const { return m_products; }
    void reloadMaterials();
    void reloadProducts();

Q_SIGNALS:
    // Emitted as OpenDatabaseToWork passes each step, so that the main
    // window updates its status bar and actions before a later step fails.
    void sysParamsLoaded();
    void userRightsLoaded();
    void opened();
    void closed();

private:
    std::unique_ptr<Book> m_book;
    bool m_open = false;
    std::vector<MaterialItem> m_materials;
    std::vector<ProductItem> m_products;
};

} // namespace qelvar
