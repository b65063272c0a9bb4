#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace qelvar {

class Book;
struct RegisterRights;

// The head-and-shoulders photo of an employee: a 130 × 160 bitmap stored as
// BMP bytes in tYG.photo, read from a picture file or cut out of the live
// camera picture.
class EmployeePhoto {
public:
    static constexpr int kWidth = 130;
    static constexpr int kHeight = 160;

    // Reads a picture file: a name ending in ".bmp" (any case) as a bitmap,
    // anything else as a JPEG image. Throws StoreError when it does not read.
    static QImage ReadPictureFile(const QString &path);
    // The picture stretched to 130 × 160 (proportions not kept), as BMP bytes.
    static QByteArray ToStoredPhoto(const QImage &picture);
    // A stored photo as an image; a null image when there is none.
    static QImage FromStored(const QByteArray &bytes);

    // The rectangle a snapshot takes from a live view of `view` size: 130 ×
    // 160, centred.
    static QRect SnapshotRect(const QSize &view);
    // The part of the shown picture inside SnapshotRect, pixel for pixel;
    // where the picture does not reach, black.
    static QImage Snapshot(const QImage &viewPicture);
    // The guide laid over the live view: red at 30 % opacity on both sides of
    // the clear band that a snapshot takes, transparent elsewhere.
    static QImage GuideOverlay(const QSize &view);

    // Stores a snapshot for an employee directly (the photo dialog bypasses
    // the register list, so upMan and upTime stay as they were). Needs the
    // employee register's edit right; false when no such employee exists.
    static bool StoreSnapshot(Book &book, const QString &ygCode, const QImage &photo,
                              const RegisterRights &rights);

    // The staff list of the photo dialog.
    static QString StaffSql();
};

} // namespace qelvar
