#pragma once

#include <QByteArray>
#include <QImage>

namespace qelvar {

class TAsBarcode;

// Renders the symbol alone, with its human-readable text if asked for, on
// the background colour with a quiet zone of `quietModules` modules on every
// side. The component's Left and Top are moved to place the symbol; the rest
// of its settings are used as they are. Texts need a QGuiApplication.
QImage RenderBarcodeImage(TAsBarcode &barcode, int quietModules);

// The same picture as an SVG document, element for element the polygons the
// image gets, in pixels of that image.
QByteArray RenderBarcodeSvg(TAsBarcode &barcode, int quietModules);

} // namespace qelvar
