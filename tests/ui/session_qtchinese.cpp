// Qt's own texts in Chinese whatever the system's language (the test runs
// with LANG=C.UTF-8): a text box's right-click menu, standard buttons, the
// file dialog, calendar pop-ups.

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

enum class Source { TextBoxMenu, StandardButtons, FileDialog, Calendar };

// A caption as the clerk reads it: without its accelerator ("(&U)", "&")
// and the key shown beside it in a menu.
QString readable(QString text)
{
    // Cuts at the first tab, then removes the bracketed accelerator before lone ampersands:
    // "撤消(&U)\tCtrl+Z" becomes "撤消(&U)", then "撤消". Removing '&' first would leave "(U)" behind.
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

QStringList captionsOf(Source source)
{
    QStringList texts;
    switch (source) {
    case Source::TextBoxMenu: {
        QLineEdit edit(QStringLiteral("文字"));
        // The menu belongs to the caller, so unique_ptr deletes it. The line edit holds text when
        // the menu is built, and separators carry no caption, so they are skipped.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        break;
    }
    case Source::StandardButtons: {
        // Seven standard buttons, each given its caption by Qt rather than by the program.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Save | QDialogButtonBox::Open |
                             QDialogButtonBox::Close);
        for (QAbstractButton *b : box.buttons())
            texts << b->text();
        break;
    }
    case Source::FileDialog: {
        QTemporaryDir dir;
        QFileDialog dialog(nullptr, QStringLiteral("选择文件"), dir.path(),
                           QStringLiteral("电子表格 (*.xlsx)"));
        // A native dialog would have no Qt child widgets to look up, so Qt's own dialog is forced
        // and the labels and buttons below can be found.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        // Labels are found by Qt's internal object names. Tool buttons with an empty tooltip are
        // skipped, since an empty caption would fail the check in the test.
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog.findChild<QLabel *>(QLatin1String(name))->text();
        for (QAbstractButton *b : dialog.findChild<QDialogButtonBox *>()->buttons())
            texts << b->text();
        for (QToolButton *b : dialog.findChildren<QToolButton *>())
            if (!b->toolTip().isEmpty())
                texts << b->toolTip();
        break;
    }
    case Source::Calendar: {
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 8, 1));
        calendar.show();
        // The month button shows the month's name in the widget's locale, and dayName(1) is
        // Monday's short name in that same locale.
        texts << calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))
                     ->text();
        texts << calendar.locale().dayName(1, QLocale::ShortFormat);
        break;
    }
    }
    return texts;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum inside a QVariant.
Q_DECLARE_METATYPE(Source)

class SessionQtChineseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtTextsAreChinese_data()
    {
        QTest::addColumn<Source>("source");
        QTest::newRow("text box menu") << Source::TextBoxMenu;
        QTest::newRow("standard buttons") << Source::StandardButtons;
        QTest::newRow("file dialog") << Source::FileDialog;
        QTest::newRow("calendar") << Source::Calendar;
    }
    void qtTextsAreChinese()
    {
        QFETCH(Source, source);
        const QStringList texts = captionsOf(source);
        // An empty list would let the loop below pass without checking anything, so at least one
        // caption is required.
        QVERIFY(!texts.isEmpty());
        // Two or more Latin letters in a row count as an untranslated word; a single letter
        // passes.
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        for (const QString &text : texts) {
            const QString shown = readable(text);
            // The raw caption is the failure message, so the log shows which text failed before
            // stripping.
            QVERIFY2(!shown.isEmpty(), qPrintable(text));
            QVERIFY2(!shown.contains(latinWord), qPrintable(text));
        }
    }
};

QTEST_MAIN(SessionQtChineseTest)
#include "session_qtchinese.moc"
