/*
 * Checks how EmployeePhoto reads picture files, turns them into the stored 130 by 160 bitmap, cuts
 * a snapshot out of a live camera frame and writes it to an employee row. Test images come from
 * halves, whose red left and blue right make stretching visible. isReddish and isBluish test
 * pixels loosely enough to tolerate JPEG loss. The parameterised suite writes one picture per file
 * name to show that the extension, not the content, selects the decoder.
 */
#include "../store/bookfixture.h"
#include "registers/employeephoto.h"
#include "registers/registerrights.h"
#include "session/rights.h"
#include "store/storeerror.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

using namespace qelvar;

namespace {

// A picture whose left half is red and right half blue, so that stretching
// (rather than cropping or keeping proportions) shows in the result.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    // The right half is width - width / 2 wide, so an odd width leaves no unpainted column.
    p.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

bool isReddish(QRgb c)
{
    // The thresholds are loose because JPEG compression shifts colours slightly.
    return qRed(c) > 200 && qBlue(c) < 60;
}
bool isBluish(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60;
}

class EmployeePhotoTest : public BookFixture {
protected:
    QString write(const QString &name, const char *format)
    {
        // The 1024 by 768 source size is what the readable extension cases compare against.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(halves(1024, 768).save(path, format));
        return path;
    }
};

TEST_F(EmployeePhotoTest, JpegIsStoredAsAStretched130By160Bitmap)
{
    const QString path = write(QStringLiteral("photo.jpg"), "JPEG");
    const QByteArray stored = EmployeePhoto::ToStoredPhoto(EmployeePhoto::ReadPictureFile(path));

    QByteArray bytes = stored;
    // QImageReader reads from a device, so the bytes are wrapped in a buffer to let it detect the
    // format from the content.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage back = QImage::fromData(stored, "BMP");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(130, 160));
    // Stretched: the halves stay halves of the full 130-pixel width.
    EXPECT_TRUE(isReddish(back.pixel(5, 80)));
    // The sample points sit away from the boundary at 130 / 2 = 65, where scaling blends the two
    // colours.
    EXPECT_TRUE(isReddish(back.pixel(60, 5)));
    EXPECT_TRUE(isBluish(back.pixel(70, 155)));
    EXPECT_TRUE(isBluish(back.pixel(125, 80)));
}

struct ExtensionCase {
    const char *name;
    const char *format; // what the file really holds
    bool readable;
};

class PictureExtensionTest : public EmployeePhotoTest,
                             public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(PictureExtensionTest, TheNameDecidesHowTheFileIsRead)
{
    const ExtensionCase &c = GetParam();
    const QString path = write(QLatin1String(c.name), c.format);
    if (c.readable) {
        EXPECT_EQ(EmployeePhoto::ReadPictureFile(path).size(), QSize(1024, 768));
    } else {
        EXPECT_THROW(EmployeePhoto::ReadPictureFile(path), StoreError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PictureExtensionTest,
    ::testing::Values(ExtensionCase{"a.Bmp", "BMP", true}, ExtensionCase{"b.BMP", "BMP", true},
                      ExtensionCase{"c.jpeg", "JPEG", true}, ExtensionCase{"d.JPG", "JPEG", true},
                      // A bitmap under a JPEG name is decoded as JPEG and fails.
                      ExtensionCase{"e.jpg", "BMP", false}, ExtensionCase{"f.png", "PNG", false}),
    [](const auto &info) {
        // gtest parameter names allow only letters, digits and underscores, so the dots in the
        // file names are replaced.
        std::string n = info.param.name;
        for (char &ch : n)
            if (ch == '.')
                ch = '_';
        return n;
    });

TEST_F(EmployeePhotoTest, MissingFileThrows)
{
    // A missing file raises the same StoreError as an undecodable one.
    EXPECT_THROW(EmployeePhoto::ReadPictureFile(dir.filePath(QStringLiteral("none.jpg"))),
                 StoreError);
}

TEST(EmployeePhotoGeometry, SnapshotTakesTheCentredRectangleUnderTheClearBand)
{
    const QSize view(226, 161);
    // For a 226 by 161 view, (226 - 130) / 2 = 48 gives the left edge; the top is 0 and the height
    // 160, so the extra row is left out.
    EXPECT_EQ(EmployeePhoto::SnapshotRect(view), QRect(48, 0, 130, 160));

    const QImage overlay = EmployeePhoto::GuideOverlay(view);
    // Red up to (226 - 130) / 2 - 2 = 46, clear band up to 48 + 132 = 180.
    EXPECT_EQ(qRed(overlay.pixel(45, 80)) > 0, true);
    EXPECT_NEAR(qAlpha(overlay.pixel(45, 80)), 77, 1);
    // Column 46 starts the clear band, two pixels left of the snapshot's first column at 48. The
    // band ends before 180, two pixels past its last column at 177.
    EXPECT_EQ(qAlpha(overlay.pixel(46, 80)), 0);
    EXPECT_EQ(qAlpha(overlay.pixel(179, 80)), 0);
    EXPECT_NEAR(qAlpha(overlay.pixel(180, 80)), 77, 1);

    // Marks at the rectangle's corners land on the snapshot's corners.
    QImage live(view, QImage::Format_RGB32);
    live.fill(Qt::black);
    live.setPixel(48, 0, qRgb(0, 255, 0));
    live.setPixel(177, 159, qRgb(255, 255, 0));
    // A red pixel at column 47 would land on the shot's corner if the cut began one column early.
    live.setPixel(47, 0, qRgb(255, 0, 0));
    // Snapshot is given only the frame, and its size here matches view.
    const QImage shot = EmployeePhoto::Snapshot(live);
    EXPECT_EQ(shot.size(), QSize(130, 160));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(129, 159), qRgb(255, 255, 0));
}

TEST_F(EmployeePhotoTest, SnapshotIsStoredWithoutTouchingTheStamps)
{
    // The stamps are set by hand so the test can see that storing a photo leaves them unchanged.
    run(QStringLiteral(
        "INSERT INTO tYG(ygCode, upMan, upTime) VALUES('王芳', '管理员', '2020-01-01 08:00:00')"));
    ASSERT_TRUE(EmployeePhoto::StoreSnapshot(*book, QStringLiteral("王芳"), halves(130, 160),
                                             RegisterRights::all()));
    QSqlQuery q = run(QStringLiteral("SELECT photo, upMan, upTime FROM tYG"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(EmployeePhoto::FromStored(q.value(0).toByteArray()).size(), QSize(130, 160));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("管理员"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2020-01-01 08:00:00"));

    // An unknown employee code returns false rather than throwing.
    EXPECT_FALSE(EmployeePhoto::StoreSnapshot(*book, QStringLiteral("无此人"), halves(130, 160),
                                              RegisterRights::all()));
    // Rights whose third flag is false make StoreSnapshot throw RightsError.
    EXPECT_THROW(EmployeePhoto::StoreSnapshot(*book, QStringLiteral("王芳"), halves(130, 160),
                                              RegisterRights{true, true, false, true, true}),
                 RightsError);
}

} // namespace
