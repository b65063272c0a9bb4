#include "widgets/resbitmap.h"

#include <QImage>

// The widgets' bitmaps live in a static library; nothing would pull their
// resource object in unless it is initialised explicitly.
static void initWidgetResources()
{
    Q_INIT_RESOURCE(widgets);
}

namespace qelvar {

QPixmap LoadResBitmap(const QString &name)
{
    static const bool initialised = [] {
        initWidgetResources();
        return true;
    }();
    Q_UNUSED(initialised);
    QImage image(QStringLiteral(":/bmp/%1.bmp").arg(name));
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon LoadResIcon(const QString &name)
{
    const QPixmap pixmap = LoadResBitmap(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace qelvar
