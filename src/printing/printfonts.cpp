/*
 * Makes sure "宋体" resolves to an installed face before printing, and hands out that face at a
 * given size.
 */
#include "printing/printfonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace qelvar {

namespace {

const QString kSong = QStringLiteral("宋体");

} // namespace

void EnsurePrintFonts()
{
    // The flag is set before the checks, so the lookup runs once per process even when no face is
    // found.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList installed = QFontDatabase::families();
    // If the face is installed or already has substitutes, nothing changes.
    if (installed.contains(kSong) || !QFont::substitutes(kSong).isEmpty())
        return;
    QStringList faces;
    for (const QString &face :
         {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")})
        if (installed.contains(face))
            faces << face;
    if (!faces.isEmpty()) {
        // Only the installed faces are added, in the listed order, under both the Chinese and the
        // Latin family names.
        QFont::insertSubstitutions(kSong, faces);
        QFont::insertSubstitutions(QStringLiteral("SimSun"), faces);
    }
}

QFont SongFont(qreal points, bool bold)
{
    EnsurePrintFonts();
    QFont font(kSong);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace qelvar
