/*
 * Keeps the symbol's properties, and each setter raises OnChange only when the stored value
 * actually changes. Encode is the hub: it clamps the ratio, checks numeric texts, hands the text
 * to the symbology's encoder and writes the normalized text back through SetText. Measuring or
 * drawing can therefore itself change Ratio and Text and fire OnChange. Width, CanvasWidth,
 * CanvasHeight, Shapes and the text layout all re-encode rather than cache. Shapes turns each line
 * code into a polygon rotated by Angle and shifted to Left/Top. DrawBarcode fills those polygons
 * and then the text boxes from TextItems.
 */
#include "barcode/tasbarcode.h"

#include "barcode/barcodeerror.h"
#include "barcode/checkdigit.h"
#include "barcode/codabar.h"
#include "barcode/code128.h"
#include "barcode/code39.h"
#include "barcode/code93.h"
#include "barcode/eanupc.h"
#include "barcode/msi.h"
#include "barcode/postnet.h"
#include "barcode/twooffive.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvar {

namespace {

// Layout arithmetic rounds half to even, like every other rounding here.
int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// The wide-to-narrow range a symbology reads well with. Symbologies built
// from exact module multiples (Code 128, Code 93, MSI, PostNet, EAN-128)
// keep whatever ratio they are given; they are true to their standard only
// with ratio 2.
bool RatioRange(TBarcodeType typ, double *low, double *high)
{
    if (typ == bcCode_2_5_matrix) {
        *low = 2.25;
        *high = 3.0;
        return true;
    }
    // Covers every type whose enum value lies from bcCodeCodabar to bcCodeUPC_Supp5, so that whole
    // block of the enum takes the 2 to 3 range.
    const bool twoToThree = typ == bcCode_2_5_interleaved || typ == bcCode_2_5_industrial ||
                            typ == bcCode39 || typ == bcCode39Extended ||
                            (typ >= bcCodeCodabar && typ <= bcCodeUPC_Supp5);
    if (!twoToThree)
        return false;
    *low = 2.0;
    *high = 3.0;
    return true;
}

bool IsDigitsOnly(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Stores a new value; tells whether it differed, so the setter knows to
// raise OnChange.
template <typename T> bool Store(T &field, const T &value)
{
    // Needs operator== on T. A double counts as changed on any exact difference.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TAsBarcode::TAsBarcode() = default;

void TAsBarcode::Changed()
{
    if (m_onChange)
        m_onChange();
}

void TAsBarcode::SetTyp(TBarcodeType typ)
{
    if (Store(m_typ, typ))
        Changed();
}

void TAsBarcode::SetText(const QString &text)
{
    if (Store(m_text, text))
        Changed();
}

void TAsBarcode::SetLeft(int left)
{
    if (Store(m_left, left))
        Changed();
}

void TAsBarcode::SetTop(int top)
{
    if (Store(m_top, top))
        Changed();
}

void TAsBarcode::SetHeight(int height)
{
    if (Store(m_height, height))
        Changed();
}

// Out-of-range values are dropped silently, keeping the old module and raising nothing. With ratio
// 2, module 49 gives widths 49, 98, 147 and 196.
void TAsBarcode::SetModul(int modul)
{
    // Beyond 49 the wide elements no longer fit the 8-bit module widths.
    if (modul < 1 || modul > 49)
        return;
    if (Store(m_modul, modul))
        Changed();
}

// The ratio is not clamped here. Encode clamps it, through this setter, for the types RatioRange
// knows.
void TAsBarcode::SetRatio(double ratio)
{
    if (Store(m_ratio, ratio))
        Changed();
}

void TAsBarcode::SetAngle(double angle)
{
    if (Store(m_angle, angle))
        Changed();
}

void TAsBarcode::SetChecksum(bool checksum)
{
    if (Store(m_checksum, checksum))
        Changed();
}

void TAsBarcode::SetCheckSumMethod(TCheckSumMethod method)
{
    if (Store(m_checkSumMethod, method))
        Changed();
}

void TAsBarcode::SetShowText(TBarcodeOption option)
{
    if (Store(m_showText, option))
        Changed();
}

void TAsBarcode::SetShowTextFont(const QFont &font)
{
    if (Store(m_showTextFont, font))
        Changed();
}

void TAsBarcode::SetShowTextColor(const QColor &color)
{
    if (Store(m_showTextColor, color))
        Changed();
}

void TAsBarcode::SetShowTextPosition(TShowTextPosition position)
{
    if (Store(m_showTextPosition, position))
        Changed();
}

void TAsBarcode::SetColor(const QColor &color)
{
    if (Store(m_color, color))
        Changed();
}

void TAsBarcode::SetColorBar(const QColor &color)
{
    if (Store(m_colorBar, color))
        Changed();
}

// Raises OnChange once even if every copied field already matched. The callback fired is the one
// just copied from the source. A null source does nothing.
void TAsBarcode::Assign(const TAsBarcode *source)
{
    if (!source)
        return;
    m_height = source->m_height;
    m_text = source->m_text;
    m_top = source->m_top;
    m_left = source->m_left;
    m_modul = source->m_modul;
    m_ratio = source->m_ratio;
    m_typ = source->m_typ;
    m_checksum = source->m_checksum;
    m_showText = source->m_showText;
    m_angle = source->m_angle;
    m_color = source->m_color;
    m_colorBar = source->m_colorBar;
    m_checkSumMethod = source->m_checkSumMethod;
    m_onChange = source->m_onChange;
    Changed();
}

LineCodes TAsBarcode::Encode()
{
    return Encode(nullptr);
}

LineCodes TAsBarcode::Encode(ModuleWidths *widths)
{
    double low = 0;
    double high = 0;
    // Example: Code 39 with ratio 4 is stored as 3 here, which raises OnChange from inside an
    // encode; the module widths below follow the clamped value.
    if (RatioRange(m_typ, &low, &high))
        SetRatio(std::clamp(m_ratio, low, high));
    if (widths)
        *widths = MakeModuleWidths(m_modul, m_ratio);

    if (IsNumericBarcodeType(m_typ)) {
        // The trimmed text is stored before the digit check, so a failing text still loses its
        // surrounding blanks. An empty text passes the check.
        SetText(m_text.trimmed());
        if (!IsDigitsOnly(m_text))
            throw BarcodeError(QStringLiteral("Barcode must be numeric"));
    }
    if (m_typ < 0 || m_typ >= BarcodeTypeCount)
        throw BarcodeError(BarcodeClassName() + QStringLiteral(": wrong BarcodeType"));

    // The optional GS1 check digit; csmNone asks for none at all.
    const bool addCheck = m_checksum && m_checkSumMethod == csmModulo10;
    // The UPC encoders rewrite this copy in place (padding, cutting, check digit). SetText below
    // stores whatever it has become.
    QString text = m_text;
    LineCodes codes;
    switch (m_typ) {
    case bcCode_2_5_interleaved:
        codes = EncodeInterleaved2of5(text);
        break;
    case bcCode_2_5_industrial:
        codes = EncodeIndustrial2of5(text);
        break;
    case bcCode_2_5_matrix:
        codes = EncodeMatrix2of5(text);
        break;
    case bcCode39:
        codes = EncodeCode39(text, m_checksum);
        break;
    case bcCode39Extended:
        codes = EncodeCode39Extended(text, m_checksum);
        break;
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
        codes = EncodeCode128(m_typ, text);
        break;
    case bcCode93:
        codes = EncodeCode93(text);
        break;
    case bcCode93Extended:
        codes = EncodeCode93Extended(text);
        break;
    case bcCodeMSI:
        codes = EncodeMsi(text);
        break;
    case bcCodePostNet:
        codes = EncodePostNet(text);
        break;
    case bcCodeCodabar:
        codes = EncodeCodabar(text);
        break;
    case bcCodeEAN8:
        codes = EncodeEan8(text, addCheck);
        break;
    case bcCodeEAN13:
        codes = EncodeEan13(text, addCheck);
        break;
    case bcCodeUPC_A:
        codes = EncodeUpcA(text, addCheck);
        break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        codes = EncodeUpcE(m_typ, text, addCheck);
        break;
    case bcCodeUPC_Supp2:
        codes = EncodeUpcSupp2(text);
        break;
    case bcCodeUPC_Supp5:
        // The add-on's check digit is its own (weights 3 and 9), so the
        // method does not apply.
        codes = EncodeUpcSupp5(text, m_checksum);
        break;
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
        // The check digit is encoded but not kept in Text: kept, every
        // further draw would append one more digit.
        codes = EncodeCode128(m_typ, addCheck ? AppendCheckDigit(text, m_checkSumMethod) : text);
        break;
    }
    // Example: UPC-A with a check asked for turns "123" into the 11 digits "00000000123" plus
    // their check digit. That twelve-digit text stays in Text, so the next encode gives the same
    // result.
    SetText(text);

    // A code outside the table throws here, before anything is measured or drawn.
    for (char code : codes)
        ParseLineCode(code); // throws on a code outside the table
    return codes;
}

int TAsBarcode::Width()
{
    ModuleWidths widths;
    const LineCodes codes = Encode(&widths);
    return LineCodesWidth(codes, widths);
}

// Scales the module by target width over current width using integer division. Module 2, current
// 200 and target 300 give 3. A result outside 1 to 49 is ignored by SetModul.
void TAsBarcode::SetWidth(int width)
{
    const int current = Width();
    if (current > 0)
        SetModul(m_modul * width / current);
}

int TAsBarcode::CanvasWidth()
{
    const double a = m_angle * std::numbers::pi / 180.0;
    // This is the width of the rotated rectangle's bounding box. With the added 0.5 and
    // half-to-even rounding, a width of 100 at angle 0 stays 100 and a width of 101 becomes 102.
    return RoundEven(std::abs(std::cos(a)) * Width() + std::abs(std::sin(a)) * m_height + 0.5);
}

int TAsBarcode::CanvasHeight()
{
    const double a = m_angle * std::numbers::pi / 180.0;
    return RoundEven(std::abs(std::sin(a)) * Width() + std::abs(std::cos(a)) * m_height + 0.5);
}

QList<BarcodeShape> TAsBarcode::Shapes()
{
    ModuleWidths widths;
    const LineCodes codes = Encode(&widths);
    const int width = LineCodesWidth(codes, widths);

    const double a = m_angle * std::numbers::pi / 180.0;
    const double sinA = std::sin(a);
    const double cosA = std::cos(a);
    // Shift the turned symbol so that its bounding box starts at (Left, Top),
    // whatever quadrant the angle falls in.
    QPoint offset;
    // Example: at angle 90 with width 200, sin is 1 and cos is 0, so the offset is (0, 200). turn
    // then maps the bar end (200, 0) to (0, -200) + (0, 200) = (0, 0).
    if (sinA >= 0 && cosA >= 0)
        offset = QPoint(0, RoundEven(width * sinA));
    else if (sinA >= 0)
        offset = QPoint(-RoundEven(width * cosA), RoundEven(width * sinA - m_height * cosA));
    else if (cosA >= 0)
        offset = QPoint(-RoundEven(m_height * sinA), 0);
    else
        offset = QPoint(-RoundEven(width * cosA) - RoundEven(m_height * sinA),
                        -RoundEven(m_height * cosA));
    offset += QPoint(m_left, m_top);

    const auto turn = [&](int x, int y) {
        // Rotates by the angle with y pointing down, so a positive angle turns the run of bars
        // upwards on screen. The offset is added afterwards.
        return QPoint(RoundEven(x * cosA + y * sinA), RoundEven(-x * sinA + y * cosA)) + offset;
    };

    QList<BarcodeShape> shapes;
    shapes.reserve(static_cast<qsizetype>(codes.size()));
    int x = 0;
    for (char code : codes) {
        const LineElement element = ParseLineCode(code);
        const int w = widths[element.width];
        // A module width that wrapped to 0 in MakeModuleWidths draws nothing and does not move x.
        if (w <= 0)
            continue;
        // Short bars keep y starting at 0, so they hang from the top edge; a height of 50 gives
        // 20.
        const int h = element.kind == LineKind::ShortBar ? m_height * 2 / 5 : m_height;
        // An element covers the columns x .. x + w - 1; the one-unit pen
        // along its outline fills the last column.
        BarcodeShape shape;
        shape.bar = element.kind != LineKind::Space;
        shape.polygon << turn(x, 0) << turn(x + w - 1, 0) << turn(x + w - 1, h) << turn(x, h);
        shapes.append(shape);
        x += w;
    }
    return shapes;
}

QList<BarcodeTextItem> TAsBarcode::TextItems(const QPaintDevice *device)
{
    QList<BarcodeTextItem> items;
    if (m_showText == bcoNone)
        return items;
    // QFontMetrics wants a non-const device only for historical reasons.
    const QFontMetrics metrics(m_showTextFont, const_cast<QPaintDevice *>(device));
    const int textHeight = metrics.height();

    if (m_showText == bcoCode || m_showText == bcoBoth) {
        const int textWidth = metrics.horizontalAdvance(m_text);
        int x = m_left;
        // Alignment uses the unrotated Width(), so text positions ignore Angle. Left positions
        // keep x at Left.
        switch (m_showTextPosition) {
        case stpTopRight:
        case stpBottomRight:
            x = m_left + Width() - textWidth;
            break;
        case stpTopCenter:
        case stpBottomCenter:
            x = m_left + RoundEven((Width() - textWidth) / 2.0);
            break;
        default:
            break;
        }
        const bool bottom = m_showTextPosition == stpBottomLeft ||
                            m_showTextPosition == stpBottomRight ||
                            m_showTextPosition == stpBottomCenter;
        // Bottom text sits inside the symbol's own height, over the bars. DrawText paints a white
        // box under it.
        const int y = bottom ? m_top + m_height - textHeight : m_top;
        items.append({QRect(x, y, textWidth, textHeight), m_text});
    }
    if (m_showText == bcoTyp || m_showText == bcoBoth) {
        const QString name = BarcodeTypeName(m_typ);
        // The type name goes two and a half text heights below Top, for example 35 for a 14-pixel
        // line, wherever the code text is placed.
        const int y = m_top + RoundEven(2.5 * textHeight);
        items.append({QRect(m_left, y, metrics.horizontalAdvance(name), textHeight), name});
    }
    return items;
}

QRect TAsBarcode::BoundingRect(const QPaintDevice *device)
{
    // Text boxes can reach past the bars, so the rectangle is their union with the canvas box.
    QRect box(m_left, m_top, CanvasWidth(), CanvasHeight());
    for (const BarcodeTextItem &item : TextItems(device))
        box |= item.rect;
    return box;
}

void TAsBarcode::DrawBarcode(QPainter &painter)
{
    const QList<BarcodeShape> shapes = Shapes();
    painter.save();
    // Antialiasing stays off so each polygon's one-unit outline covers whole pixels, as the column
    // rule in Shapes expects.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const BarcodeShape &shape : shapes) {
        const QColor &color = shape.bar ? m_colorBar : m_color;
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        painter.drawPolygon(shape.polygon);
    }
    // Text is drawn inside the same save/restore and after the bars, so it covers them.
    if (m_showText != bcoNone)
        DrawText(painter);
    painter.restore();
}

void TAsBarcode::DrawText(QPainter &painter)
{
    const QList<BarcodeTextItem> items = TextItems(painter.device());
    painter.save();
    painter.setFont(m_showTextFont);
    painter.setPen(m_showTextColor);
    painter.setBrush(Qt::white);
    for (const BarcodeTextItem &item : items) {
        // The white box clears the bars under the text before the text is drawn left and top
        // aligned on a single line.
        painter.fillRect(item.rect, Qt::white);
        painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
    }
    painter.restore();
}

} // namespace qelvar
