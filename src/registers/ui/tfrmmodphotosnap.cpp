/*
 * Builds the photo capture dialog: a read-only staff grid on the left, and on the right the
 * current employee's code, the stored photo, a live camera view, and the snapshot and close
 * buttons. The constructor loads the rows of EmployeePhoto::StaffSql into tdStaff. Each change of
 * current record fires showStaff, which redraws the code and photo. On the first show with a
 * camera, frames stream into onFrame, and the camera is torn down in done and in the destructor.
 * F8 or the snap button takes the last live frame, shows the cropped photo, stores it and writes
 * it back into the current staff record.
 */
#include "registers/ui/tfrmmodphotosnap.h"

#include "registers/employeephoto.h"
#include "session/rights.h"
#include "store/book.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"
#include "widgets/tvkqrygrid.h"

#include <QAction>
#include <QCamera>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace qelvar {

namespace {
// Frames, the guide overlay and the picture given to snapshots are all kept at this size.
const QSize kLiveSize(226, 161);
}

TFrmModPhotoSnap::TFrmModPhotoSnap(Book &book, const RegisterRights &rights, QWidget *parent)
    : QDialog(parent), m_book(book), m_rights(rights)
{
    setWindowTitle(QStringLiteral("图片采集"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(599, 434);

    // The staff, with the code as this dialog has always shown it.
    tdStaff.setFields(
        {DataField{QStringLiteral("bmCode"), ColType::Text, 10, QStringLiteral("部门")},
         DataField{QStringLiteral("cjCode"), ColType::Text, 10, QStringLiteral("车间")},
         DataField{QStringLiteral("groupID"), ColType::Text, 10, QStringLiteral("小组")},
         DataField{QStringLiteral("ygCode"), ColType::Text, 10, QStringLiteral("员工")},
         DataField{QStringLiteral("photo"), ColType::Binary, 0, QString()}});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_grid = new TVkQryGrid(this);
    m_grid->setObjectName(QStringLiteral("GrdStaff"));
    m_grid->setDataSet(&tdStaff);
    m_grid->setReadOnly(true);
    m_grid->setFooterRowCount(0);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<GridColumn> columns;
    // Only the four text fields become grid columns; the photo field is not shown in the grid.
    for (const char *field : {"bmCode", "cjCode", "groupID", "ygCode"}) {
        GridColumn c{QLatin1String(field)};
        c.width = 100;
        c.footerSum = false;
        columns << c;
    }
    m_grid->setGridColumns(columns);
    layout->addWidget(m_grid, 1);

    auto *right = new QWidget(this);
    right->setFixedWidth(228);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(1, 0, 1, 2);
    column->setSpacing(2);
    LblStaff = new QLabel(right);
    LblStaff->setFixedHeight(36);
    LblStaff->setAlignment(Qt::AlignCenter);
    QFont big = LblStaff->font();
    big.setPointSize(16);
    big.setBold(true);
    LblStaff->setFont(big);
    column->addWidget(LblStaff);
    ImgStaff = new QLabel(right);
    // Four pixels over the photo size leave room for the sunken frame.
    ImgStaff->setFixedSize(EmployeePhoto::kWidth + 4, EmployeePhoto::kHeight + 4);
    ImgStaff->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ImgStaff->setAlignment(Qt::AlignCenter);
    column->addWidget(ImgStaff, 0, Qt::AlignHCenter);
    column->addStretch(1);
    vWin = new QLabel(right);
    vWin->setFixedSize(kLiveSize);
    vWin->setAutoFillBackground(true);
    QPalette black = vWin->palette();
    black.setColor(QPalette::Window, Qt::black);
    vWin->setPalette(black);
    column->addWidget(vWin, 0, Qt::AlignHCenter);
    auto *strip = new QHBoxLayout;
    AcSnap = new QAction(QStringLiteral("拍照（F8）"), this);
    AcSnap->setObjectName(QStringLiteral("AcSnap"));
    AcSnap->setShortcut(QKeySequence(Qt::Key_F8));
    addAction(AcSnap);
    auto *snap = new QPushButton(AcSnap->text(), right);
    connect(snap, &QPushButton::clicked, AcSnap, &QAction::trigger);
    // Keeps the button in step with the action, which showEvent and camera errors switch off.
    connect(AcSnap, &QAction::changed, snap,
            [snap, this] { snap->setEnabled(AcSnap->isEnabled()); });
    auto *close = new QPushButton(QStringLiteral("关闭"), right);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    strip->addWidget(snap);
    strip->addWidget(close);
    column->addLayout(strip);
    layout->addWidget(right);

    m_overlay = EmployeePhoto::GuideOverlay(kLiveSize);
    connect(AcSnap, &QAction::triggered, this, [this] {
        // Does nothing until a first frame has arrived.
        if (!m_live.isNull())
            takeSnapshot(m_live);
    });

    LblStaff->clear();
    // Read once here; startCamera uses its first entry.
    m_devices = QMediaDevices::videoInputs();
    QSqlQuery q = m_book.exec(EmployeePhoto::StaffSql());
    while (q.next())
        tdStaff.addRecord({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    tdStaff.open();
    connect(&tdStaff, &DataSet::currentChanged, this, &TFrmModPhotoSnap::showStaff);
    // Called directly so the first record is shown before any cursor change.
    showStaff();
}

TFrmModPhotoSnap::~TFrmModPhotoSnap()
{
    stopCamera();
}

QString TFrmModPhotoSnap::noCameraMessage()
{
    return QStringLiteral("没有找到摄像头，现在不能拍照；员工的照片仍可浏览。");
}

void TFrmModPhotoSnap::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Camera start-up and the no-camera message happen only on the first show.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (!hasCamera()) {
        AcSnap->setEnabled(false);
        // Said once the dialog stands, so the message sits on top of it.
        QTimer::singleShot(0, this, [this] { MsgInfo(noCameraMessage(), this); });
        return;
    }
    // Snapshots also need edit rights. Without them the live view runs, but the action stays
    // disabled.
    AcSnap->setEnabled(m_rights.edit);
    startCamera();
}

void TFrmModPhotoSnap::startCamera()
{
    // The first camera the system lists.
    m_camera = std::make_unique<QCamera>(m_devices.first());
    m_capture = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_capture->setCamera(m_camera.get());
    m_capture->setVideoSink(m_sink.get());
    // Every new frame from the sink is handled by onFrame.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &TFrmModPhotoSnap::onFrame);
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &text) {
                AcSnap->setEnabled(false);
                MsgWarn(text, this);
            });
    m_camera->start();
}

void TFrmModPhotoSnap::stopCamera()
{
    // The camera is stopped and detached before the sink, the session and the camera are
    // destroyed, in that order. Each step checks or resets, so a call with nothing started does
    // nothing.
    if (m_camera)
        m_camera->stop();
    if (m_capture) {
        m_capture->setVideoSink(nullptr);
        m_capture->setCamera(nullptr);
    }
    m_sink.reset();
    m_capture.reset();
    m_camera.reset();
}

void TFrmModPhotoSnap::done(int result)
{
    // Stopping here shuts the camera as soon as the dialog closes, while the dialog object may
    // live on.
    stopCamera();
    QDialog::done(result);
}

// The live picture is shown stretched to the view, so what a snapshot takes
// is exactly what the user saw inside the clear band.
void TFrmModPhotoSnap::onFrame(const QVideoFrame &frame)
{
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    // The aspect ratio is ignored, so m_live matches the view pixel for pixel.
    m_live = image.convertToFormat(QImage::Format_RGB32).scaled(kLiveSize, Qt::IgnoreAspectRatio);
    // The overlay is drawn on a copy, so m_live, which snapshots use, never carries it.
    QImage shown = m_live;
    QPainter painter(&shown);
    painter.drawImage(0, 0, m_overlay);
    painter.end();
    vWin->setPixmap(QPixmap::fromImage(shown));
}

void TFrmModPhotoSnap::showStaff()
{
    const int row = tdStaff.currentRow();
    if (row < 0 || row >= tdStaff.recordCount()) {
        LblStaff->clear();
        ImgStaff->clear();
        return;
    }
    LblStaff->setText(tdStaff.value(row, 3).toString());
    // A null image means there is no usable stored photo, and the view is cleared.
    const QImage photo = EmployeePhoto::FromStored(tdStaff.value(row, 4).toByteArray());
    if (photo.isNull())
        ImgStaff->clear();
    else
        ImgStaff->setPixmap(QPixmap::fromImage(photo));
}

void TFrmModPhotoSnap::takeSnapshot(const QImage &viewPicture)
{
    ImgStaff->clear();
    // The cropped picture is shown even when no staff row is current; it is stored only when one
    // is.
    const QImage shot = EmployeePhoto::Snapshot(viewPicture);
    ImgStaff->setPixmap(QPixmap::fromImage(shot));
    const int row = tdStaff.currentRow();
    if (row < 0 || row >= tdStaff.recordCount())
        return;
    try {
        // Stored through the book first, then written into the record and posted, so the grid
        // shows the new photo without reloading. An error thrown by StoreSnapshot skips the record
        // update and is shown.
        EmployeePhoto::StoreSnapshot(m_book, tdStaff.value(row, 3).toString(), shot, m_rights);
        tdStaff.setValue(4, EmployeePhoto::ToStoredPhoto(shot));
        tdStaff.post();
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    } catch (const RightsError &e) {
        MsgWarn(e.message(), this);
    }
}

} // namespace qelvar
