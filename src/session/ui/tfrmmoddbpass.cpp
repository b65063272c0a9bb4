/*
 * Runs the 登录向导 login dialog, in which the user picks or adds an account book, picks a user from
 * that book and enters the password. Each showing reloads the book list into m_bookModel, and the
 * parallel lists FBookNames and FBookFiles hold the name and path of each book row. Three fixed
 * rows follow the books: add existing, shared server and new book. Picking a book row connects
 * that book through the session and fills the user list; TryLogin then checks the password through
 * m_attempts, records the login in the session on success and accepts. A book handed in through
 * chooseBook is applied once the dialog is visible, and a hide without acceptance closes the
 * session's database.
 */
#include "session/ui/tfrmmoddbpass.h"

#include "session/session.h"
#include "session/ui/glyphicon.h"
#include "session/ui/tfrmmodcreatedbfile.h"
#include "session/userservice.h"
#include "store/appfolders.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/helpers.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qelvar {

namespace {

// This is the background for the selected row in both lists.
const QColor kSelected(255, 200, 255);
// This role marks the three fixed rows appended after the books, so the delegate draws them with
// an icon and green text.
constexpr int kFixedRole = Qt::UserRole + 1;

// Books in black, the three fixed items in green with their icon.
class BookItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The 28 extra pixels leave room for the 16-pixel icon drawn at left+8 on fixed rows.
        // Every row has a fixed height of 20.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 28, 20);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool fixed = index.data(kFixedRole).toBool();
        const bool enabled = index.flags() & Qt::ItemIsEnabled;
        p->save();
        // Selection is painted only on enabled rows, so the disabled shared-book item never looks
        // chosen.
        p->fillRect(option.rect, option.state & QStyle::State_Selected && enabled
                                     ? kSelected
                                     : QColor(Qt::white));
        int x = option.rect.left() + 8;
        if (fixed) {
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            icon.paint(p, QRect(x, option.rect.top() + 2, 16, 16), Qt::AlignCenter,
                       enabled ? QIcon::Normal : QIcon::Disabled);
            // Text on fixed rows starts at 28, past the icon, while book rows start at 8.
            x = option.rect.left() + 28;
        }
        p->setPen(!enabled ? QColor(Qt::gray) : fixed ? QColor(0, 128, 0) : QColor(Qt::black));
        p->setFont(option.font);
        p->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

// Users on alternating grey and white rows.
class UserItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        // Even rows are grey and odd rows white, unless the row is selected.
        const QColor back = option.state & QStyle::State_Selected ? kSelected
                            : index.row() % 2 == 0                ? QColor(238, 238, 238)
                                                                  : QColor(Qt::white);
        p->fillRect(option.rect, back);
        p->setPen(Qt::black);
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(8, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

QPixmap bannerPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(38, 92, 150));
    g.setColorAt(1, QColor(120, 180, 210));
    p.fillRect(pixmap.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // A few bolts of cloth as decoration.
    for (int i = 0; i < 6; ++i) {
        // The hues step by 47 degrees from 10 and wrap at 360, giving 10, 57, 104, 151, 198 and
        // 245, each at alpha 90 over the gradient.
        QColor c = QColor::fromHsv((i * 47 + 10) % 360, 90, 240, 90);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        // The six bars are 22 wide and spaced 28 apart, starting 200 pixels from the right edge;
        // odd bars sit 20 pixels lower.
        p.drawRoundedRect(QRectF(size.width() - 200 + i * 28, 40 + (i % 2) * 20, 22, 150), 8, 8);
    }
    p.setPen(Qt::white);
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(30, 60, size.width() - 60, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Qelvar服装生产管理系统"));
    QFont sub(QStringLiteral("宋体"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.drawText(QRect(32, 115, size.width() - 60, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("登记 · 单据 · 查询 · 计件 · 工资"));
    return pixmap;
}

} // namespace

TFrmModDBPass::TFrmModDBPass(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_books(GetIndexIniFile())
{
    setObjectName(QStringLiteral("TFrmModDBPass"));
    setWindowTitle(QStringLiteral("登录向导"));
    setFixedSize(533, 378);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *picture = new QLabel(this);
    picture->setPixmap(bannerPicture(QSize(533, 230)));
    picture->setFixedHeight(230);

    m_bookModel = new QStandardItemModel(this);
    m_cbbBooks = new QComboBox(this);
    m_cbbBooks->setObjectName(QStringLiteral("CbbBooks"));
    m_cbbBooks->setModel(m_bookModel);
    m_cbbBooks->setItemDelegate(new BookItemDelegate(m_cbbBooks));
    m_cbbBooks->setMaxVisibleItems(10);
    m_cbbBooks->setFixedWidth(390);
    // The dialog uses activated, not currentIndexChanged. activated fires only on a user's choice,
    // even when the user picks the row that is already current, and the code's own setCurrentIndex
    // calls do not re-enter CbbBooksChange.
    connect(m_cbbBooks, &QComboBox::activated, this, &TFrmModDBPass::CbbBooksChange);

    m_lblBookFile = new QLabel(this);
    m_lblBookFile->setObjectName(QStringLiteral("LblBookFile"));
    m_lblBookFile->setWordWrap(true);
    m_lblBookFile->setStyleSheet(QStringLiteral("color: rgb(0,128,192);"));

    m_cbbUsers = new QComboBox(this);
    m_cbbUsers->setObjectName(QStringLiteral("CbbUsers"));
    m_cbbUsers->setItemDelegate(new UserItemDelegate(m_cbbUsers));
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("EdtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    // Picking a user moves focus to the password, so Enter there can log in at once.
    connect(m_cbbUsers, &QComboBox::activated, this, [this] { m_edtPassword->setFocus(); });
    connect(m_edtPassword, &QLineEdit::returnPressed, this, &TFrmModDBPass::TryLogin);

    m_btnLogin = new QPushButton(QStringLiteral("登录"), this);
    m_btnLogin->setObjectName(QStringLiteral("BtnLogin"));
    // Neither button is auto-default, so Enter in the password field is handled by its
    // returnPressed alone and does not also press a dialog button.
    m_btnLogin->setAutoDefault(false);
    connect(m_btnLogin, &QPushButton::clicked, this, &TFrmModDBPass::TryLogin);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TFrmModDBPass::cancel);

    auto *version = new QLabel(QStringLiteral("版本号：%1").arg(BuildText()), this);
    version->setObjectName(QStringLiteral("LblVerNo"));
    version->setStyleSheet(QStringLiteral("color: gray;"));

    // Below the picture: the book list and the path of the chosen book, then
    // user, password and the two buttons on one line, the version last.
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 4);
    body->setSpacing(4);
    body->addWidget(new QLabel(QStringLiteral("选择打开或新建账册："), this));
    body->addWidget(m_cbbBooks);
    body->addWidget(m_lblBookFile);
    auto *loginRow = new QHBoxLayout;
    loginRow->addWidget(new QLabel(QStringLiteral("用户："), this));
    m_cbbUsers->setMinimumWidth(110);
    loginRow->addWidget(m_cbbUsers);
    loginRow->addSpacing(8);
    loginRow->addWidget(new QLabel(QStringLiteral("密码："), this));
    loginRow->addWidget(m_edtPassword, 1);
    loginRow->addSpacing(8);
    loginRow->addWidget(m_btnLogin);
    loginRow->addWidget(cancel);
    body->addLayout(loginRow);
    body->addStretch(1);
    body->addWidget(version, 0, Qt::AlignRight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addLayout(body, 1);
}

void TFrmModDBPass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts fresh: the users are cleared, the attempt counter is reset, the
    // password is emptied and the book list is reloaded with no row chosen.
    m_cbbUsers->clear();
    m_attempts.reset();
    m_edtPassword->clear();
    LoadBookList();
    m_lblBookFile->hide();
    if (!m_chosenBook.isEmpty())
        QTimer::singleShot(0, this, &TFrmModDBPass::applyChosenBook);
}

void TFrmModDBPass::chooseBook(const QString &bookFile)
{
    m_chosenBook = bookFile;
    // While the dialog is hidden the path is only kept, and showEvent applies it later.
    if (isVisible())
        applyChosenBook();
}

void TFrmModDBPass::applyChosenBook()
{
    // The stored path is taken and cleared in one step, so a given book is applied at most once.
    const QString path = std::exchange(m_chosenBook, QString());
    if (path.isEmpty() || !isVisible())
        return;
    auto indexOf = [this](const QString &file) {
        // Files are compared by canonical path, so two spellings of the same file match.
        // canonicalFilePath is empty for a missing file, which is why the caller tests exists
        // before searching.
        const QString wanted = QFileInfo(file).canonicalFilePath();
        for (int i = 0; i < FBookFiles.size(); ++i)
            if (QFileInfo(FBookFiles[i]).canonicalFilePath() == wanted)
                return i;
        return -1;
    };
    // A book not yet in the list is registered by its absolute path, the list is reloaded and then
    // searched again. If the book is still not found, no row is chosen.
    int index = QFileInfo::exists(path) ? indexOf(path) : -1;
    if (index < 0) {
        try {
            m_books.RegisterBook(QFileInfo(path).absoluteFilePath());
        } catch (const StoreError &e) {
            MsgInfo(QStringLiteral("无法打开这个账册：\n%1").arg(e.message()), this);
            return;
        }
        LoadBookList();
        index = indexOf(path);
    }
    if (index < 0)
        return;
    m_cbbBooks->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so CbbBooksChange is called directly to show the
    // path and load the users.
    CbbBooksChange(index);
    m_cbbUsers->setFocus();
}

void TFrmModDBPass::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Any hide other than a successful login closes the session's database. This includes cancel,
    // too many attempts and closing the window, because each of these ends in reject.
    if (result() != QDialog::Accepted)
        m_session.CloseDatabaseToEnd();
}

void TFrmModDBPass::LoadBookList()
{
    // The model and the two parallel lists are rebuilt together, so row i of the model stays entry
    // i of FBookNames and FBookFiles.
    m_bookModel->clear();
    FBookNames.clear();
    FBookFiles.clear();
    try {
        for (const BookEntry &entry : m_books.LoadBookList()) {
            FBookNames << entry.name;
            FBookFiles << entry.path;
            m_bookModel->appendRow(new QStandardItem(BookList::DisplayText(entry)));
        }
    } catch (const StoreError &e) {
        // After the warning the fixed rows are still appended, so adding or creating a book stays
        // possible.
        MsgWarn(e.message(), this);
    }
    const QColor green(0, 128, 0);
    auto fixed = [&](const QString &text, const QString &glyph, bool enabled, const QString &tip) {
        auto *item = new QStandardItem(GlyphIcon(glyph, green), text);
        item->setData(true, kFixedRole);
        item->setEnabled(enabled);
        item->setToolTip(tip);
        m_bookModel->appendRow(item);
    };
    fixed(QStringLiteral("添加已有的账册文件……"), QStringLiteral("添"), true,
          QStringLiteral("选择本机上已有的账册文件，加入上面的列表"));
    fixed(QStringLiteral("连接服务器上的共享账册（暂未提供）"), QStringLiteral("网"), false,
          QStringLiteral("多台电脑共用一个账册的功能将在以后的版本中提供"));
    fixed(QStringLiteral("新建账册……"), QStringLiteral("新"), true,
          QStringLiteral("建立一个新的空账册"));
    // No row is chosen after a load, so the user must pick one before any users appear.
    m_cbbBooks->setCurrentIndex(-1);
}

void TFrmModDBPass::CbbBooksChange(int index)
{
    // Rows below n are books. For rows from n on, index - n gives the fixed item's position among
    // the three appended after the books.
    const int n = int(FBookNames.size());
    if (index < 0)
        return;
    if (index < n) {
        const QString path = FBookFiles[index];
        m_lblBookFile->setText(path);
        const int width = m_cbbBooks->fontMetrics().horizontalAdvance(m_cbbBooks->itemText(index));
        // The path label appears only when the item's text measures wider than the box minus 30
        // pixels.
        m_lblBookFile->setVisible(width > m_cbbBooks->width() - 30);
        if (QFileInfo::exists(path)) {
            OpenBookUsers(path);
            return;
        }
        // This handles a listed book whose file is gone. On yes, the model row and both list
        // entries are removed at the same index to keep them aligned, and the book is then
        // unregistered by name and path.
        if (MsgAsk(QStringLiteral("账册文件“%1”已经不存在。\n要把它从列表中去掉吗？").arg(path),
                   this)) {
            const QString name = FBookNames[index];
            m_bookModel->removeRow(index);
            FBookNames.removeAt(index);
            FBookFiles.removeAt(index);
            try {
                m_books.UnregisterBook(name, path);
            } catch (const StoreError &e) {
                MsgWarn(e.message(), this);
            }
            m_lblBookFile->clear();
            m_lblBookFile->hide();
            m_cbbBooks->setCurrentIndex(-1);
        }
        return;
    }
    switch (index - n) {
    case AddExistingItem:
        AddExistingBook();
        break;
    case NewBookItem:
        CreateNewBook();
        break;
    default:
        // The shared-book item cannot be chosen yet.
        m_cbbBooks->setCurrentIndex(-1);
        break;
    }
}

bool TFrmModDBPass::OpenBookUsers(const QString &path)
{
    // Users are read from the book itself, so a book must connect before any user can be picked.
    // On failure the session is disconnected and the user list is left empty.
    m_cbbUsers->clear();
    try {
        m_session.connectBook(path);
        m_cbbUsers->addItems(UserService(*m_session.book(), false).LoginUsers());
    } catch (const StoreError &e) {
        m_session.disconnectBook();
        m_cbbUsers->clear();
        MsgInfo(QStringLiteral("无法打开这个账册：\n%1").arg(e.message()), this);
        return false;
    }
    // No user is preselected, and TryLogin refuses while the user index is -1.
    m_cbbUsers->setCurrentIndex(-1);
    return true;
}

void TFrmModDBPass::registerAndReload(const QString &path)
{
    try {
        m_books.RegisterBook(path);
    } catch (const StoreError &e) {
        // A failed registration is reported, but the list is reloaded anyway, which also clears
        // the current row.
        MsgInfo(QStringLiteral("所选的文件不是可以使用的账册，没有加入列表。\n%1").arg(e.message()),
                this);
    }
    LoadBookList();
}

void TFrmModDBPass::AddExistingBook()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择账册文件"), GetDataPath(),
                                     QStringLiteral("账册文件 (*.qbk);;所有文件 (*)"), nullptr,
                                     QFileDialog::DontUseNativeDialog);
    // A cancelled file dialog returns an empty name. The row is then cleared, so the fixed item
    // does not stay chosen.
    if (file.isEmpty()) {
        m_cbbBooks->setCurrentIndex(-1);
        return;
    }
    registerAndReload(file);
}

void TFrmModDBPass::CreateNewBook()
{
    TFrmModCreateDBFile dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        m_cbbBooks->setCurrentIndex(-1);
        return;
    }
    try {
        // The file is created first and registered only afterwards, so if creation throws, nothing
        // is registered.
        CreateBookFile(dialog.bookFile(), dialog.bookName());
    } catch (const StoreError &e) {
        MsgInfo(QStringLiteral("新账册没有建立：\n%1").arg(e.message()), this);
        m_cbbBooks->setCurrentIndex(-1);
        return;
    }
    registerAndReload(dialog.bookFile());
}

void TFrmModDBPass::TryLogin()
{
    const int index = m_cbbBooks->currentIndex();
    // The current row must be a book, not one of the fixed items.
    if (index < 0 || index >= FBookNames.size()) {
        MsgInfo(QStringLiteral("请先选择要登录的账册。"), this);
        m_cbbBooks->showPopup();
        return;
    }
    if (m_cbbUsers->currentIndex() < 0) {
        MsgInfo(QStringLiteral("请选择用户。"), this);
        m_cbbUsers->showPopup();
        return;
    }
    // The book may have failed to connect even though a book row is chosen.
    if (!m_session.book()) {
        MsgInfo(QStringLiteral("账册没有打开，请重新选择账册。"), this);
        return;
    }
    const QString user = m_cbbUsers->currentText();
    LoginResult result;
    try {
        // m_attempts keeps its count across tries until the next showEvent resets it. A store
        // error leaves the dialog open with the warning shown.
        result = m_attempts.TryLogin(*m_session.book(), user, m_edtPassword->text());
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
        return;
    }
    switch (result) {
    case LoginResult::Accepted:
        // The book name and path are recorded from the row read at the start of TryLogin.
        m_session.setLogin(FBookNames[index], FBookFiles[index], user);
        accept();
        return;
    case LoginResult::UnknownUser:
        MsgInfo(QStringLiteral("账册中没有用户“%1”。").arg(user), this);
        return;
    case LoginResult::WrongPassword:
        MsgInfo(QStringLiteral("密码不正确，请重新输入。"), this);
        m_edtPassword->selectAll();
        m_edtPassword->setFocus();
        return;
    case LoginResult::TooManyAttempts:
        MsgInfo(QStringLiteral("密码不正确。连续输错的次数太多，程序将要退出。"), this);
        // The signal is emitted before reject, so listeners hear of the forced end before
        // hideEvent closes the database.
        Q_EMIT tooManyAttempts();
        reject();
        return;
    }
}

void TFrmModDBPass::cancel()
{
    // The book is disconnected first. reject then hides the dialog, and hideEvent closes the
    // session's database because the result is not Accepted.
    m_session.disconnectBook();
    reject();
}

} // namespace qelvar
