#pragma once

#include "exchange/dataset.h"
#include "registers/registerrights.h"

#include <QCameraDevice>
#include <QDialog>
#include <QImage>
#include <memory>

class QAction;
class QCamera;
class QLabel;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace qelvar {

class Book;
class TVkQryGrid;

// "图片采集": the staff list beside the live picture of the first camera, with
// a red guide around the band a snapshot takes. F8 cuts the centred 130 × 160
// rectangle out of the live picture and stores it for the selected employee.
// Without a camera the dialog says so and only browses.
class TFrmModPhotoSnap : public QDialog {
    Q_OBJECT
public:
    TFrmModPhotoSnap(Book &book, const RegisterRights &rights, QWidget *parent = nullptr);
    ~TFrmModPhotoSnap() override;

    bool hasCamera() const { return !m_devices.isEmpty(); }
    QAction *snapAction() const { return AcSnap; }
    DataSet &staff() { return tdStaff; }
    TVkQryGrid *staffGrid() const { return m_grid; }
    QLabel *staffLabel() const { return LblStaff; }
    QLabel *photoLabel() const { return ImgStaff; }
    QLabel *liveView() const { return vWin; }
    // The message shown when no camera is found.
    static QString noCameraMessage();

    // Cuts the snapshot out of the picture as shown in the live view and
    // stores it for the current employee.
    void takeSnapshot(const QImage &viewPicture);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void startCamera();
    void stopCamera();
    void onFrame(const QVideoFrame &frame);
    void showStaff();

    Book &m_book;
    RegisterRights m_rights;
    DataSet tdStaff;
    QList<QCameraDevice> m_devices;
    std::unique_ptr<QMediaCaptureSession> m_capture;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    QImage m_live;
    QImage m_overlay;
    bool m_shownOnce = false;

    TVkQryGrid *m_grid = nullptr;
    QLabel *LblStaff = nullptr;
    QLabel *ImgStaff = nullptr;
    QLabel *vWin = nullptr;
    QAction *AcSnap = nullptr;
};

} // namespace qelvar
