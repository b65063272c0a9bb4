#pragma once

#include <QFont>
#include <QString>

namespace qelvar {

// The printouts are laid out for "宋体". Where that face is not installed it
// is mapped to an installed Ming face (AR PL UMing CN), else to a CJK sans
// face, once per process. Needs a QGuiApplication.
void EnsurePrintFonts();

// "宋体" at `points`, after EnsurePrintFonts.
QFont SongFont(qreal points, bool bold = false);

} // namespace qelvar
