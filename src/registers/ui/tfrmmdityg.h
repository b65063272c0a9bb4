#pragma once

#include "registers/ui/tfrmancreg.h"

class QLabel;

namespace qelvar {

class DetailForm;

// "登记员工": the staff whose wages the system computes, with identity and
// contact data and a head-and-shoulders photo, read from a picture file or
// taken with the camera.
class TFrmMDItYG : public TFrmAncReg {
    Q_OBJECT
public:
    explicit TFrmMDItYG(Session &session, QWidget *parent = nullptr);

    DetailForm *detailForm() const { return m_detail; }
    QLabel *photoLabel() const { return m_photo; }
    QPushButton *snapButton() const { return m_snap; }
    QPushButton *readButton() const { return m_read; }

    // Stores the picture file as the current employee's photo, through the
    // list (stamps and rights as any change). Problems are shown; false then.
    bool storePictureFile(const QString &path);

protected:
    void DoOpenDetail() override;

private:
    void readPicture();
    void takePhoto();
    void updatePhotoButtons();

    DetailForm *m_detail = nullptr;
    QLabel *m_photo = nullptr;
    QPushButton *m_snap = nullptr;
    QPushButton *m_read = nullptr;
};

} // namespace qelvar
