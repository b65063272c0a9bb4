/*
 * The employee register window: the base register class works on the employee definition, and a
 * detail form fills the detail panel with the record's fields plus a right-hand photo column bound
 * to the photo field. A picture file from disk is converted to the stored form, written into the
 * current row and posted at once. The snapshot dialog is given the book and the rights rather than
 * the row, and the list is reopened after it closes. Both photo buttons follow the edit right and
 * the table's state.
 */
#include "registers/ui/tfrmmdityg.h"

#include "registers/employeephoto.h"
#include "registers/registercatalog.h"
#include "registers/ui/detailform.h"
#include "registers/ui/fieldbinder.h"
#include "registers/ui/tfrmmodphotosnap.h"
#include "session/session.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelvar {

TFrmMDItYG::TFrmMDItYG(Session &session, QWidget *parent)
    : TFrmAncReg(session, RegisterCatalog::employees(), parent)
{
    auto *layout = new QVBoxLayout(PnlDtl);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detail = new DetailForm(table(), def().detail, PnlDtl);
    layout->addWidget(m_detail);

    // The photo column: 130 wide with a 5-pixel margin on the right.
    auto *column = new QWidget;
    column->setFixedWidth(EmployeePhoto::kWidth + 5);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 5, 0);
    stack->setSpacing(0);
    auto *caption = new QLabel(QStringLiteral("大头照："), column);
    caption->setFixedHeight(18);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    stack->addWidget(caption);
    m_photo = new QLabel(column);
    m_photo->setObjectName(QStringLiteral("ImgPhoto"));
    m_photo->setFixedWidth(EmployeePhoto::kWidth);
    m_photo->setMinimumHeight(40);
    m_photo->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_photo, 1);
    auto *strip = new QWidget(column);
    strip->setFixedHeight(30);
    // Three 5-pixel gaps and two equal buttons share the photo width: for a width w each button is
    // (w - 15) / 2 wide and the second starts at 10 plus that width.
    const int buttonWidth = (EmployeePhoto::kWidth - 15) / 2;
    m_snap = new QPushButton(QStringLiteral("现场拍照"), strip);
    m_snap->setGeometry(5, 3, buttonWidth, 24);
    m_read = new QPushButton(QStringLiteral("读取图片"), strip);
    m_read->setGeometry(5 + buttonWidth + 5, 3, buttonWidth, 24);
    stack->addWidget(strip);
    m_detail->setRightColumn(column);
    // The photo label follows the photo field through the detail form's own binder.
    m_detail->binder()->bindPicture(m_photo, QStringLiteral("photo"));

    connect(m_read, &QPushButton::clicked, this, &TFrmMDItYG::readPicture);
    connect(m_snap, &QPushButton::clicked, this, &TFrmMDItYG::takePhoto);
    // Each state change of the data set, such as starting an insert, re-evaluates the buttons.
    connect(&table().dataSet(), &DataSet::stateChanged, this, &TFrmMDItYG::updatePhotoButtons);
    updatePhotoButtons();
}

void TFrmMDItYG::DoOpenDetail()
{
    // Reloads the bound widgets, the photo among them, for the row now current.
    m_detail->binder()->reload();
    updatePhotoButtons();
}

void TFrmMDItYG::updatePhotoButtons()
{
    // A photo changes the employee: it needs the edit right and a stored row.
    const bool can = table().rights().edit && table().hasCurrent() && !table().isInserting();
    m_read->setEnabled(can);
    // Snapshots need only the edit right, since the dialog is handed the book and the rights, not
    // the current row.
    m_snap->setEnabled(table().rights().edit);
}

bool TFrmMDItYG::storePictureFile(const QString &path)
{
    const int field = def().fieldIndex(QStringLiteral("photo"));
    try {
        const QByteArray bytes = EmployeePhoto::ToStoredPhoto(EmployeePhoto::ReadPictureFile(path));
        // A refused value stops here without posting; success also requires the post to report
        // Saved.
        if (!table().setValue(field, bytes))
            return false;
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
        return false;
    }
    return table().post() == RegisterTable::PostResult::Saved;
}

void TFrmMDItYG::readPicture()
{
    if (!table().hasCurrent() || table().isInserting())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开图片"), QDir::homePath(),
        QStringLiteral("图片文件 (*.jpg *.bmp *.jpeg *.JPG *.BMP *.JPEG)"));
    if (path.isEmpty())
        return;
    storePictureFile(path);
}

void TFrmMDItYG::takePhoto()
{
    {
        // The inner block destroys the dialog before the list is reopened.
        TFrmModPhotoSnap snap(*session().book(), table().rights(), this);
        snap.exec();
    }
    // The dialog writes past the list: read it again so new photos show.
    try {
        table().open();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

} // namespace qelvar
