#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qelvar {

// A bitmap of the program's resources by name ("bmp_append"), with the colour
// of its top-left pixel made transparent, the way the small bitmaps are drawn
// (on a magenta background). A null pixmap when there is no such bitmap.
QPixmap LoadResBitmap(const QString &name);
QIcon LoadResIcon(const QString &name);

} // namespace qelvar
