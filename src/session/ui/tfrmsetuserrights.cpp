/*
 * Lists a book's ordinary users and shows each user's rights on four tabbed pages. Choosing a user
 * builds one UserRightsSheet per RightsPage for that user and hands the four sheets to the four
 * RightsTableModel instances. Each table shows the caption in column 0 and a check box per flag,
 * and a tick goes straight to the sheet. The add and delete buttons work only when IsSuperUser is
 * set, and both go through UserService. The sheets are made with the session's IsSuperUser, and
 * the models make cells checkable only when the sheet reports itself editable.
 */
#include "session/ui/tfrmsetuserrights.h"

#include "session/rights.h"
#include "session/session.h"
#include "session/userservice.h"
#include "store/book.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace qelvar {

// One page of rights as a table: the window (or right) in column 0, then a
// check box per flag. Each click is written to the book at once.
class RightsTableModel : public QAbstractTableModel {
public:
    // The model starts without a sheet: zero rows, but the page's columns, so the headers show.
    RightsTableModel(RightsPage page, QObject *parent) : QAbstractTableModel(parent), m_page(page)
    {
    }

    void setSheet(std::unique_ptr<UserRightsSheet> sheet)
    {
        beginResetModel();
        m_sheet = std::move(sheet);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat, so a valid parent has no children; with no sheet there are no rows at
        // all.
        return parent.isValid() || !m_sheet ? 0 : m_sheet->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // The column count comes from the page's titles alone, so it is the same with or without a
        // sheet.
        return parent.isValid() ? 0 : int(UserRightsSheet::Titles(m_page).size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return UserRightsSheet::Titles(m_page).value(section);
        return {};
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_sheet || !index.isValid())
            return {};
        if (index.column() == 0) {
            if (role == Qt::DisplayRole)
                return m_sheet->caption(index.row());
            // The grey background marks the caption column as a label, not a flag.
            if (role == Qt::BackgroundRole)
                return QColor(224, 224, 224);
            return {};
        }
        if (role == Qt::CheckStateRole)
            return m_sheet->flag(index.row(), index.column() - 1) ? Qt::Checked : Qt::Unchecked;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        if (index.column() == 0)
            return Qt::ItemIsEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Without an editable sheet the ticks still show, but the view will not toggle them.
        if (m_sheet && m_sheet->editable())
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only check-state changes on flag columns are taken; anything else is refused.
        if (!m_sheet || role != Qt::CheckStateRole || index.column() == 0)
            return false;
        // If the write throws, a warning with no parent window is shown and false is returned. No
        // dataChanged is emitted, so the cell keeps its old state.
        try {
            m_sheet->setFlag(index.row(), index.column() - 1, value.toInt() == Qt::Checked);
        } catch (const std::exception &e) {
            MsgWarn(QString::fromUtf8(e.what()));
            return false;
        }
        // Only the one cell and role are reported as changed.
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }

private:
    RightsPage m_page;
    std::unique_ptr<UserRightsSheet> m_sheet;
};

namespace {

// This is the same green that the tables use for a focused selection.
const QColor kGreen(95, 173, 37);

// Users 28 pixels high in 12-point text, the chosen one on green.
class UserListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width comes from the base delegate; the height is fixed at 28 pixels.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 28);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        // A selected row is painted green with white text; any other row is white with black text.
        p->fillRect(option.rect, selected ? kGreen : QColor(Qt::white));
        QFont f = option.font;
        f.setPointSize(12);
        p->setFont(f);
        p->setPen(selected ? Qt::white : Qt::black);
        // The text is indented 3 pixels from the left edge and centred vertically.
        p->drawText(option.rect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data().toString());
        p->restore();
    }
};

// For each page: which page it is, its tab title, the width of column 0 and the width of each flag
// column.
struct PageInfo {
    RightsPage page;
    const char *title;
    int captionWidth;
    int flagWidth;
};

// The order here sets the tab index and the index into m_models and m_grids.
const std::array<PageInfo, 4> kPages = {{
    {RightsPage::Info, "登记权限", 130, 70},
    {RightsPage::Sheet, "单据权限", 130, 50},
    {RightsPage::Query, "查询权限", 180, 100},
    {RightsPage::System, "其它权限", 400, 80},
}};

const QString kNoUserText = QStringLiteral("未选择用户，无权限显示。");

} // namespace

TFrmSetUserRights::TFrmSetUserRights(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("TFrmSetUserRights"));
    setWindowTitle(QStringLiteral("用户及权限"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(650, 466);

    m_btnAdd = new QPushButton(QStringLiteral("新增用户"), this);
    m_btnAdd->setObjectName(QStringLiteral("AcAdd"));
    m_btnDel = new QPushButton(QStringLiteral("删除用户"), this);
    m_btnDel->setObjectName(QStringLiteral("AcDel"));
    m_lstUsers = new QListWidget(this);
    m_lstUsers->setObjectName(QStringLiteral("LstUsers"));
    m_lstUsers->setItemDelegate(new UserListDelegate(m_lstUsers));
    connect(m_btnAdd, &QPushButton::clicked, this, &TFrmSetUserRights::AcAddExecute);
    connect(m_btnDel, &QPushButton::clicked, this, &TFrmSetUserRights::AcDelExecute);
    // Each change of current row calls chooseUser with the row's text; when no row is current the
    // text is empty, which clears the tables.
    connect(m_lstUsers, &QListWidget::currentTextChanged, this, &TFrmSetUserRights::chooseUser);

    auto *left = new QVBoxLayout;
    left->addWidget(m_btnAdd);
    left->addWidget(m_btnDel);
    left->addWidget(m_lstUsers, 1);
    auto *leftPanel = new QWidget(this);
    leftPanel->setFixedWidth(129);
    leftPanel->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);

    m_lblUser = new QLabel(kNoUserText, this);
    m_lblUser->setObjectName(QStringLiteral("LblUser"));
    m_pages = new QTabWidget(this);
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; height: 26px; }"));
    for (int i = 0; i < 4; ++i) {
        m_models[i] = new RightsTableModel(kPages[i].page, this);
        auto *view = new QTableView(this);
        view->setModel(m_models[i]);
        view->verticalHeader()->setDefaultSectionSize(24);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setSectionsMovable(false);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setStyleSheet(QStringLiteral(
            "QTableView { selection-background-color: rgb(208,240,185); selection-color: black; }"
            "QTableView:focus { selection-background-color: rgb(95,173,37); }"));
        view->setColumnWidth(0, kPages[i].captionWidth);
        // The widths are set once here; that works because columnCount does not depend on the
        // sheet.
        for (int c = 1; c < m_models[i]->columnCount(); ++c)
            view->setColumnWidth(c, kPages[i].flagWidth);
        // The window column is a label: stepping onto it goes on to the first flag.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                [view](const QModelIndex &current) {
                    if (current.isValid() && current.column() == 0)
                        view->setCurrentIndex(current.siblingAtColumn(1));
                });
        m_grids[i] = view;
        m_pages->addTab(view, QString::fromUtf8(kPages[i].title));
    }

    auto *right = new QVBoxLayout;
    right->addWidget(m_lblUser);
    right->addWidget(m_pages, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(leftPanel);
    layout->addLayout(right, 1);

    // Without a book the list stays empty. A StoreError is shown, and the dialog still opens.
    if (Book *book = m_session.book()) {
        try {
            m_lstUsers->addItems(UserService(*book, m_session.IsSuperUser).OrdinaryUsers());
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
    }
    // No row is current at first, so the tables start empty and the label shows kNoUserText.
    m_lstUsers->setCurrentRow(-1);
    m_pages->setCurrentIndex(0);
    updateButtons();
}

TFrmSetUserRights::~TFrmSetUserRights() = default;

void TFrmSetUserRights::updateButtons()
{
    m_btnAdd->setEnabled(m_session.IsSuperUser);
    // Delete needs both super-user rights and a current user.
    m_btnDel->setEnabled(m_session.IsSuperUser && m_lstUsers->currentItem() != nullptr);
}

void TFrmSetUserRights::chooseUser(const QString &user)
{
    updateButtons();
    Book *book = m_session.book();
    // An empty name or no book clears all four pages.
    if (user.isEmpty() || !book) {
        for (RightsTableModel *m : m_models)
            m->setSheet(nullptr);
        return;
    }
    // The label's wording tells whether ticks can be changed, following IsSuperUser.
    m_lblUser->setText(user + (m_session.IsSuperUser
                                   ? QStringLiteral(" 的权限（勾选即授予，下次登录时生效）：")
                                   : QStringLiteral(" 的权限（只能查看）：")));
    try {
        // A StoreError stops the loop; the pages already set keep the new user's sheets.
        for (int i = 0; i < 4; ++i)
            m_models[i]->setSheet(std::make_unique<UserRightsSheet>(*book, kPages[i].page, user,
                                                                    m_session.IsSuperUser));
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

void TFrmSetUserRights::AcAddExecute()
{
    Book *book = m_session.book();
    // Nothing happens without a book or without super-user rights.
    if (!book || !m_session.IsSuperUser)
        return;
    // The typed name is limited to kMaxNameLength; cancelling gives no value.
    const std::optional<QString> typed =
        AskText(QStringLiteral("新增用户"), QStringLiteral("新用户的名称（最多10个字）："),
                QString(), UserService::kMaxNameLength, this);
    if (!typed)
        return;
    QString added;
    try {
        added = UserService(*book, m_session.IsSuperUser).AddUser(*typed);
    } catch (const std::exception &e) {
        MsgWarn(QString::fromUtf8(e.what()), this);
        return;
    }
    // An empty result from AddUser ends here, with no message.
    if (added.isEmpty())
        return;
    m_lstUsers->addItem(added);
    // Making the new last row current runs chooseUser for it, so its rights pages load.
    m_lstUsers->setCurrentRow(m_lstUsers->count() - 1);
    MsgInfo(QStringLiteral("已增加用户“%1”，他的初始密码为空。\n\n"
                           "新用户还没有任何权限，请在右边各页中勾选要授予他的权限；"
                           "权限在他下次登录时生效。")
                .arg(added),
            this);
}

void TFrmSetUserRights::AcDelExecute()
{
    Book *book = m_session.book();
    QListWidgetItem *item = m_lstUsers->currentItem();
    if (!book || !item || !m_session.IsSuperUser)
        return;
    const QString user = item->text();
    if (!MsgAsk(QStringLiteral("确定要删除用户“%1”及其全部权限吗？").arg(user), this))
        return;
    try {
        UserService(*book, m_session.IsSuperUser).DeleteUser(user);
    } catch (const std::exception &e) {
        MsgWarn(QString::fromUtf8(e.what()), this);
        return;
    }
    // takeItem only removes the item from the list; delete frees it.
    delete m_lstUsers->takeItem(m_lstUsers->row(item));
    m_lstUsers->setCurrentRow(-1);
    // The pages are cleared explicitly, whatever the row change above did.
    for (RightsTableModel *m : m_models)
        m->setSheet(nullptr);
    // The label is set last, so the deletion message is the text that remains.
    m_lblUser->setText(QStringLiteral("用户“%1”已删除。").arg(user));
    // With no current row, Delete is disabled again.
    updateButtons();
}

} // namespace qelvar
