#include "barcode/barcodeimage.h"

#include "barcode/tasbarcode.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace qelvar {

namespace {

// Texts are measured against a plain image: the SVG is laid out in the
// pixels of the PNG it mirrors.
const QImage &MeasuringDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

// Places the symbol so that everything drawn, texts included, starts one
// quiet zone in from the top-left corner, and returns the picture's size.
QSize Place(TAsBarcode &barcode, int quietModules)
{
    const int quiet = quietModules * barcode.Modul();
    barcode.SetLeft(0);
    barcode.SetTop(0);
    const QRect box = barcode.BoundingRect(&MeasuringDevice());
    barcode.SetLeft(quiet - box.left());
    barcode.SetTop(quiet - box.top());
    // The outline pen reaches one unit past the box on the far edges.
    return box.size() + QSize(2 * quiet + 1, 2 * quiet + 1);
}

QString SvgColor(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// XML has no place for control characters; the text stays readable without them.
QString SvgText(const QString &text)
{
    QString printable;
    for (QChar c : text) {
        if (c.unicode() >= 0x20)
            printable += c;
    }
    return printable.toHtmlEscaped();
}

} // namespace

QImage RenderBarcodeImage(TAsBarcode &barcode, int quietModules)
{
    const QSize size = Place(barcode, quietModules);
    QImage image(size, QImage::Format_RGB32);
    image.fill(barcode.Color());
    QPainter painter(&image);
    barcode.DrawBarcode(painter);
    painter.end();
    return image;
}

QByteArray RenderBarcodeSvg(TAsBarcode &barcode, int quietModules)
{
    const QSize size = Place(barcode, quietModules);
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                          "width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                          "shape-rendering=\"crispEdges\">\n")
               .arg(size.width())
               .arg(size.height());
    svg += QStringLiteral("<rect width=\"%1\" height=\"%2\" fill=\"%3\"/>\n")
               .arg(size.width())
               .arg(size.height())
               .arg(SvgColor(barcode.Color()));

    // Pixel (x, y) of the image is the unit square from (x, y); a polygon
    // outlined with a one-unit stroke and moved by half a unit covers the
    // same squares as the painted one.
    svg += QStringLiteral("<g transform=\"translate(0.5 0.5)\" stroke-width=\"1\">\n");
    for (const BarcodeShape &shape : barcode.Shapes()) {
        QStringList points;
        for (const QPoint &p : shape.polygon)
            points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        const QString color = SvgColor(shape.bar ? barcode.ColorBar() : barcode.Color());
        svg += QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"%2\"/>\n")
                   .arg(points.join(QLatin1Char(' ')), color);
    }
    svg += QStringLiteral("</g>\n");

    if (barcode.ShowText() != bcoNone) {
        const QFont &font = barcode.ShowTextFont();
        const QFontMetrics metrics(font, const_cast<QImage *>(&MeasuringDevice()));
        const QFontInfo info(font);
        const double pixelSize = font.pixelSize() > 0
                                     ? font.pixelSize()
                                     : font.pointSizeF() * MeasuringDevice().logicalDpiY() / 72.0;
        for (const BarcodeTextItem &item : barcode.TextItems(&MeasuringDevice())) {
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                  "fill=\"#ffffff\"/>\n")
                       .arg(item.rect.x())
                       .arg(item.rect.y())
                       .arg(item.rect.width())
                       .arg(item.rect.height());
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4px\" "
                                  "fill=\"%5\" xml:space=\"preserve\">%6</text>\n")
                       .arg(item.rect.x())
                       .arg(item.rect.y() + metrics.ascent())
                       .arg(info.family().toHtmlEscaped())
                       .arg(pixelSize)
                       .arg(SvgColor(barcode.ShowTextColor()), SvgText(item.text));
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

} // namespace qelvar
