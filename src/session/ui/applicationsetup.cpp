#include "session/ui/applicationsetup.h"

#include "session/ui/appfonts.h"
#include "session/ui/glyphicon.h"
#include "store/errlog.h"
#include "store/storeerror.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qelvar {

bool InstallQtChinese()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Widgets read the default locale when they are made: month and day
    // names of the calendars, the order of their weekdays.
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(QCoreApplication::instance());
    // "qt" is Qt's catalogue of catalogues: qtbase plus the modules the
    // program uses (multimedia).
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QIcon ProgramIcon()
{
    return GlyphIcon(QStringLiteral("衣"), QColor(38, 92, 150));
}

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("qelvar"));
    InstallAppFonts();
    if (!InstallQtChinese()) {
        try {
            WriteErrLog(QStringLiteral("没有找到 Qt 的中文翻译（qt6-translations-l10n），"
                                       "文件对话框等将显示英文。"));
        } catch (const StoreError &) {
            // Without a log the English texts are the only sign; the program runs on.
        }
    }
    QApplication::setWindowIcon(ProgramIcon());
}

} // namespace qelvar
