/*
 * Builds the 新建账册 dialog, which collects a new account book's display name, its folder and its
 * file name. The constructor lays out three line edits and a preview label. Any edit to the folder
 * or file name reruns updateNewFile, which shows bookFile(), the joined path. Each time the dialog
 * appears, showEvent fills an empty folder with the data path. accept lets OK close the dialog
 * only after its checks pass, and creating the file is left to the caller.
 */
#include "session/ui/tfrmmodcreatedbfile.h"

#include "store/appfolders.h"
#include "widgets/msgbox.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgb(90,90,90);"));
    return label;
}

} // namespace

TFrmModCreateDBFile::TFrmModCreateDBFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmModCreateDBFile"));
    setWindowTitle(QStringLiteral("新建账册"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(505, 313);

    m_edtBookName = new QLineEdit(this);
    m_edtBookName->setObjectName(QStringLiteral("EdtBookName"));
    // The edits themselves cap the lengths: 30 characters for the name and the file name, 200 for
    // the folder. bookFile() joins the trimmed values, so the preview and the checks in accept see
    // the same path.
    m_edtBookName->setMaxLength(30);
    m_edtBookPath = new QLineEdit(this);
    m_edtBookPath->setObjectName(QStringLiteral("EdtBookPath"));
    m_edtBookPath->setMaxLength(200);
    m_edtBookFile = new QLineEdit(this);
    m_edtBookFile->setObjectName(QStringLiteral("EdtBookFile"));
    m_edtBookFile->setMaxLength(30);
    m_lblNewFile = new QLabel(this);
    m_lblNewFile->setObjectName(QStringLiteral("LblNewFile"));
    m_lblNewFile->setWordWrap(true);
    m_lblNewFile->setStyleSheet(QStringLiteral("color: rgb(0,128,192);"));
    // Only the folder and the file name feed the preview, since the book name is not part of the
    // path and so has no connection.
    connect(m_edtBookPath, &QLineEdit::textChanged, this, &TFrmModCreateDBFile::updateNewFile);
    connect(m_edtBookFile, &QLineEdit::textChanged, this, &TFrmModCreateDBFile::updateNewFile);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("账册名："), this), 0, 0);
    grid->addWidget(m_edtBookName, 0, 1);
    grid->addWidget(
        note(QStringLiteral("显示在登录向导窗口的“账册”下拉框中，不是文件名，因此建议用中文。"),
             this),
        1, 1);
    grid->addWidget(new QLabel(QStringLiteral("存放文件夹："), this), 2, 0);
    grid->addWidget(m_edtBookPath, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("文件名："), this), 3, 0);
    grid->addWidget(m_edtBookFile, 3, 1);
    grid->addWidget(
        note(QStringLiteral("如果不希望详细文件夹及文件名显示在登录向导窗口中，请不要使用中文。"
                            "后缀名自定不限。"),
             this),
        4, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmModCreateDBFile::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(m_lblNewFile);
    layout->addWidget(buttons);
}

void TFrmModCreateDBFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only an empty folder is filled, so a folder the user typed survives hiding and showing the
    // dialog again.
    if (m_edtBookPath->text().isEmpty())
        m_edtBookPath->setText(GetDataPath());
}

QString TFrmModCreateDBFile::bookName() const
{
    return m_edtBookName->text().trimmed();
}

QString TFrmModCreateDBFile::bookFile() const
{
    return JoinPath(m_edtBookPath->text().trimmed(), m_edtBookFile->text().trimmed());
}

void TFrmModCreateDBFile::updateNewFile()
{
    m_lblNewFile->setText(bookFile());
}

void TFrmModCreateDBFile::accept()
{
    // A field holding only whitespace counts as empty, because each field is trimmed before the
    // test.
    if (bookName().isEmpty() || m_edtBookPath->text().trimmed().isEmpty() ||
        m_edtBookFile->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("账册名、存放文件夹和文件名都必须填写。"), this);
        return;
    }
    // This is checked on the joined path. An existing file keeps the dialog open with a message,
    // so the caller never receives a path that already exists.
    if (QFileInfo::exists(bookFile())) {
        MsgInfo(QStringLiteral("文件“%1”已经存在，请换一个文件名。").arg(bookFile()), this);
        return;
    }
    QDialog::accept();
}

} // namespace qelvar
