#pragma once

#include "barcode/barcodetypes.h"
#include "barcode/linecodes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;
class QPaintDevice;

namespace qelvar {

// One element of a drawn symbol, already rotated and placed on the canvas.
struct BarcodeShape {
    QPolygon polygon;
    bool bar = false; // bars take ColorBar, spaces Color
};

// One piece of human-readable text and the box it covers.
struct BarcodeTextItem {
    QRect rect;
    QString text;
};

// A linear barcode: the symbology, the text and how to draw it on any
// QPainter (screen, printer, image, PDF). It holds nothing but its settings
// and encodes afresh for every draw and every measurement, so changing a
// setting never leaves a stale symbol behind.
//
// Encoding may adjust settings, and says so through OnChange: the ratio is
// brought into the range of the symbology, a numeric text is trimmed, and
// the UPC routines and the add-ons keep the padded or checked text they
// encoded (doing so again gives the same text). Errors are thrown as
// BarcodeError.
class TAsBarcode {
public:
    TAsBarcode();

    TBarcodeType Typ() const { return m_typ; }
    void SetTyp(TBarcodeType typ);
    const QString &Text() const { return m_text; }
    void SetText(const QString &text);
    int Left() const { return m_left; }
    void SetLeft(int left);
    int Top() const { return m_top; }
    void SetTop(int top);
    int Height() const { return m_height; }
    void SetHeight(int height);
    // Width of the narrowest element in canvas units; only 1 to 49 is taken.
    int Modul() const { return m_modul; }
    void SetModul(int modul);
    double Ratio() const { return m_ratio; }
    void SetRatio(double ratio);
    // Degrees, counter-clockwise on a canvas whose y axis points down.
    double Angle() const { return m_angle; }
    void SetAngle(double angle);
    bool Checksum() const { return m_checksum; }
    void SetChecksum(bool checksum);
    TCheckSumMethod CheckSumMethod() const { return m_checkSumMethod; }
    void SetCheckSumMethod(TCheckSumMethod method);
    TBarcodeOption ShowText() const { return m_showText; }
    void SetShowText(TBarcodeOption option);
    const QFont &ShowTextFont() const { return m_showTextFont; }
    void SetShowTextFont(const QFont &font);
    // The colour of the human-readable text (a Qt font carries none).
    QColor ShowTextColor() const { return m_showTextColor; }
    void SetShowTextColor(const QColor &color);
    TShowTextPosition ShowTextPosition() const { return m_showTextPosition; }
    void SetShowTextPosition(TShowTextPosition position);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor ColorBar() const { return m_colorBar; }
    void SetColorBar(const QColor &color);

    // Total width of the symbol in canvas units.
    int Width();
    // Scales Modul so the symbol comes close to `width` (never wider than
    // the module steps allow, and only while Modul stays within 1 to 49).
    void SetWidth(int width);
    // Extent of the rotated symbol.
    int CanvasWidth();
    int CanvasHeight();

    // Raised after every change of a setting.
    const std::function<void()> &OnChange() const { return m_onChange; }
    void SetOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

    // Takes over the drawing settings of another component (not the font,
    // text colour or text position); a null source changes nothing.
    void Assign(const TAsBarcode *source);

    // The symbol's line codes for the current settings.
    LineCodes Encode();
    // The elements as they are drawn: rotated and placed at (Left, Top).
    QList<BarcodeShape> Shapes();
    // The human-readable texts ShowText asks for, measured for `device`
    // (the screen when null). Needs a QGuiApplication for the fonts.
    QList<BarcodeTextItem> TextItems(const QPaintDevice *device);
    // Everything DrawBarcode paints: the symbol's box and its texts.
    QRect BoundingRect(const QPaintDevice *device);

    // Draws the symbol and, unless ShowText is bcoNone, its text. The
    // painter's font, pen and brush are as before afterwards.
    void DrawBarcode(QPainter &painter);
    // Draws the human-readable text alone, never rotated.
    void DrawText(QPainter &painter);

private:
    LineCodes Encode(ModuleWidths *widths);
    void Changed();

    TBarcodeType m_typ = bcCodeEAN13;
    QString m_text;
    int m_left = 0;
    int m_top = 0;
    int m_height = 0;
    int m_modul = 1;
    double m_ratio = 2.0;
    double m_angle = 0.0;
    bool m_checksum = false;
    TCheckSumMethod m_checkSumMethod = csmModulo10;
    TBarcodeOption m_showText = bcoNone;
    QFont m_showTextFont;
    QColor m_showTextColor = Qt::black;
    TShowTextPosition m_showTextPosition = stpTopLeft;
    QColor m_color = Qt::white;
    QColor m_colorBar = Qt::black;
    std::function<void()> m_onChange;
};

} // namespace qelvar
