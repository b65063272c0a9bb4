#pragma once

#include "session/userrightssheet.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;

namespace qelvar {

class Session;
class RightsTableModel;

// "用户及权限": the ordinary users of the book and their rights, page by page.
// Only the built-in users may add and delete users and change rights; the
// others see everything read-only.
class TFrmSetUserRights : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetUserRights(Session &session, QWidget *parent = nullptr);
    ~TFrmSetUserRights() override;

    QListWidget *userList() const { return m_lstUsers; }
    QTableView *grid(int page) const { return m_grids[page]; }

private:
    void chooseUser(const QString &user);
    void AcAddExecute();
    void AcDelExecute();
    void updateButtons();

    Session &m_session;
    QPushButton *m_btnAdd;
    QPushButton *m_btnDel;
    QListWidget *m_lstUsers;
    QLabel *m_lblUser;
    QTabWidget *m_pages;
    std::array<QTableView *, 4> m_grids{};
    std::array<RightsTableModel *, 4> m_models{};
};

} // namespace qelvar
