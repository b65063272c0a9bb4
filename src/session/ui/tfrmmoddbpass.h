#pragma once

#include "session/booklist.h"
#include "session/loginattempts.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace qelvar {

class Session;

// The login wizard "登录向导": choose an account book from the list this
// machine knows (or add one, or create one), choose a user, type the
// password. On success the session holds the book's name and file and the
// user, and the book stays connected for OpenDatabaseToWork.
class TFrmModDBPass : public QDialog {
    Q_OBJECT
public:
    explicit TFrmModDBPass(Session &session, QWidget *parent = nullptr);

    const QStringList &bookNames() const { return FBookNames; }
    const QStringList &bookFiles() const { return FBookFiles; }
    int loginTries() const { return m_attempts.tries(); }
    // Chooses this book file when the wizard shows (at once when it is
    // showing), adding it to the list first when it is not there yet.
    void chooseBook(const QString &bookFile);

    // Positions of the three fixed items after the listed books.
    enum FixedItem { AddExistingItem, NetworkItem, NewBookItem, FixedItemCount };

Q_SIGNALS:
    // The fourth wrong password: the program ends.
    void tooManyAttempts();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void LoadBookList();
    void applyChosenBook();
    void CbbBooksChange(int index);
    bool OpenBookUsers(const QString &path);
    void AddExistingBook();
    void CreateNewBook();
    void TryLogin();
    void registerAndReload(const QString &path);
    void cancel();

    Session &m_session;
    BookList m_books;
    LoginAttempts m_attempts;
    QStringList FBookNames;
    QStringList FBookFiles;
    QString m_chosenBook;

    QStandardItemModel *m_bookModel;
    QComboBox *m_cbbBooks;
    QComboBox *m_cbbUsers;
    QLabel *m_lblBookFile;
    QLineEdit *m_edtPassword;
    QPushButton *m_btnLogin;
};

} // namespace qelvar
