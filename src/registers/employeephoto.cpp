/*
 * Static helpers for employee photos. Picture files are read by extension, stretched to kWidth ×
 * kHeight and encoded as BMP bytes for tYG.photo, and stored bytes decode back into an image.
 * SnapshotRect, Snapshot and GuideOverlay use the same centred band, so the clear part of the
 * overlay shows what a snapshot keeps, with two pixels to spare on each side. StoreSnapshot checks
 * the edit right, encodes the photo and writes it with one UPDATE.
 */
#include "registers/employeephoto.h"

#include "registers/registerrights.h"
#include "session/rights.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSqlQuery>

namespace qelvar {

QImage EmployeePhoto::ReadPictureFile(const QString &path)
{
    // Only the name decides how the file is read, as users expect from the
    // file dialog's filter.
    const bool bitmap = path.right(4).toUpper() == QLatin1String(".BMP");
    QImageReader reader(path, bitmap ? "BMP" : "JPEG");
    // Content sniffing is off, so a file whose name does not match its format fails to read and
    // throws.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw StoreError(QStringLiteral("无法读取图片文件“%1”：%2")
                             .arg(QFileInfo(path).fileName(), reader.errorString()));
    return image;
}

QByteArray EmployeePhoto::ToStoredPhoto(const QImage &picture)
{
    if (picture.isNull())
        throw StoreError(QStringLiteral("没有图片可以保存"));
    // The conversion to RGB32 drops any alpha channel before the stretch.
    const QImage scaled =
        picture.convertToFormat(QImage::Format_RGB32)
            .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "BMP"))
        throw StoreError(QStringLiteral("图片无法转换为位图"));
    return bytes;
}

QImage EmployeePhoto::FromStored(const QByteArray &bytes)
{
    QImage image;
    // Empty bytes give a null image, and so do bytes that do not decode.
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

QRect EmployeePhoto::SnapshotRect(const QSize &view)
{
    // Uses integer halves: a 640 × 480 view gives x 255 and y 160. A view smaller than the photo
    // gives negative offsets.
    return QRect((view.width() - kWidth) / 2, (view.height() - kHeight) / 2, kWidth, kHeight);
}

QImage EmployeePhoto::Snapshot(const QImage &viewPicture)
{
    QImage shot(kWidth, kHeight, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    const QRect rect = SnapshotRect(viewPicture.size());
    // Parts of rect outside the picture are not drawn, so they keep the black fill.
    painter.drawImage(QPoint(0, 0), viewPicture, rect);
    return shot;
}

QImage EmployeePhoto::GuideOverlay(const QSize &view)
{
    QImage overlay(view, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    const QColor red(255, 0, 0, 77); // 30 % of full opacity
    // For a 640-wide view, left is 253 and right is 387. Red covers x 0–252 and 387–639, leaving a
    // clear band 134 pixels wide.
    const int left = (view.width() - kWidth) / 2 - 2;
    const int right = (view.width() - kWidth) / 2 + kWidth + 2;
    // std::max keeps the widths from going negative when the view is narrower than the band.
    painter.fillRect(QRect(0, 0, std::max(0, left), view.height()), red);
    painter.fillRect(QRect(right, 0, std::max(0, view.width() - right), view.height()), red);
    return overlay;
}

bool EmployeePhoto::StoreSnapshot(Book &book, const QString &ygCode, const QImage &photo,
                                  const RegisterRights &rights)
{
    if (!rights.edit)
        throw RightsError(QStringLiteral("您没有在“登记员工”中修改的权限。"));
    const QByteArray bytes = ToStoredPhoto(photo);
    QSqlQuery q =
        book.exec(QStringLiteral("UPDATE tYG SET photo=? WHERE ygCode=?"), {bytes, ygCode});
    // Zero affected rows means no employee has this ygCode.
    return q.numRowsAffected() > 0;
}

QString EmployeePhoto::StaffSql()
{
    return QStringLiteral("select bmCode, cjCode, groupID, ygCode, photo from tYG "
                          "order by bmCode, cjCode, groupID, ygCode");
}

} // namespace qelvar
