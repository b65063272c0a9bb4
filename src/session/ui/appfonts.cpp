/*
 * Registers font substitutions so that requests for 宋体, SimSun and Arial fall back to the listed
 * faces in order, then makes 宋体 at 9 points the application default, which resolves through those
 * substitutions.
 */
#include "session/ui/appfonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace qelvar {

void InstallAppFonts()
{
    const QStringList song = {QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("WenQuanYi Micro Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("DejaVu Sans"),
                                                         QStringLiteral("WenQuanYi Micro Hei")});
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
}

} // namespace qelvar
