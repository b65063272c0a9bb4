// Date fields take a whole date typed after one click, wherever the click
// put the cursor: the finder's 从 and 到, a query's 截止日期.

#include "registers_testsupport.h"

#include "documents/ui/tfrmmodsheetfind.h"
#include "queries/ui/tfrmancqsumcargo.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace qelvar;

namespace {

// Which of the three date boxes a data row exercises: the first two are on the finder window, the
// third on the query window.
enum class Field { FinderFrom, FinderTo, QueryEnd };

// Where in "yyyy-MM-dd" the clerk clicks: just before `character`, on the
// year, the month or the day (the text starts a few pixels in).
QPoint pointAt(QLineEdit *edit, int character)
{
    // Left edge of the text inside frame and margins, plus 2 pixels, plus the width of the first
    // `character` characters. With the box showing 2025-03-14, 9 lands before the last digit of
    // the day, 6 inside the month and 2 inside the year.
    const int x = edit->contentsRect().left() + edit->textMargins().left() + 2 +
                  edit->fontMetrics().horizontalAdvance(edit->text().left(character));
    return {x, edit->height() / 2};
}

} // namespace

// Lets Field travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Field)

class WidgetsDateFieldTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;

    static void typeAfterOneClick(QWidget &window, QDateEdit *field, int character,
                                  const QString &typed)
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The field must start without focus, so that the one click is what focuses it and places
        // the cursor.
        QVERIFY(!field->hasFocus());
        QLineEdit *edit = field->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, pointAt(edit, character));
        QVERIFY(field->hasFocus());
        // Keys go to whichever widget took the focus, as real keystrokes would.
        QTest::keyClicks(QApplication::focusWidget(), typed);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }

    void typedDateAfterOneClick_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("character"); // clicked before this character
        QTest::addColumn<QString>("typed");
        // Every row types the same date, as bare digits, with dashes, or with slashes and a
        // one-digit month, and expects 2026-08-01 whatever part of the old date was clicked.
        QTest::newRow("从 on the day, digits") << Field::FinderFrom << 9 << "20260801";
        QTest::newRow("从 on the year, dashes") << Field::FinderFrom << 2 << "2026-08-01";
        QTest::newRow("到 on the month, dashes") << Field::FinderTo << 6 << "2026-08-01";
        QTest::newRow("到 at the end, digits") << Field::FinderTo << 10 << "20260801";
        QTest::newRow("截止日期 on the day, digits") << Field::QueryEnd << 8 << "20260801";
        QTest::newRow("截止日期 on the year, short month") << Field::QueryEnd << 1 << "2026/8/01";
    }
    void typedDateAfterOneClick()
    {
        QFETCH(Field, field);
        QFETCH(int, character);
        QFETCH(QString, typed);
        regtest::BookSession book;
        std::unique_ptr<QWidget> window;
        QDateEdit *box = nullptr;
        // The query's box is found by its object name, while the finder hands out its two boxes
        // directly.
        if (field == Field::QueryEnd) {
            auto query = std::make_unique<TFrmMDIqCLRK>(*book.session);
            box = query->findChild<QDateEdit *>(QStringLiteral("ConDateE"));
            window = std::move(query);
        } else {
            auto finder = std::make_unique<TFrmModSheetFind>(book.book());
            box = field == Field::FinderFrom ? finder->dateFrom() : finder->dateTo();
            window = std::move(finder);
        }
        QVERIFY(box);
        // The starting date differs from the typed one in year, month and day, so a date taken
        // only in part fails the comparison.
        box->setDate(QDate(2025, 3, 14));
        typeAfterOneClick(*window, box, character, typed);
        QCOMPARE(box->date(), QDate(2026, 8, 1));
    }
};

QTEST_MAIN(WidgetsDateFieldTest)
#include "widgets_datefield.moc"
