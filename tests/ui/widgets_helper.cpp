/*
 * Qt tests cover three widgets: how TVkLabel breaks and measures text, how TVkDropButton draws and
 * opens its menu, and how TVkHelper hides its help panel and records that choice in the index ini
 * file under the SHOWHELPINFO section. Before any test runs, initTestCase points QELVAR_HOME at a
 * temporary directory. That directory lasts as long as the test object, so ini keys written by one
 * test are still there for the later ones. Each helper test therefore uses its own window caption.
 * Window puts together the layout these tests need: an optional hidden link button above the
 * helper, which is told about that button.
 */
#include "store/appfolders.h"
#include "store/inifile.h"
#include "widgets/resbitmap.h"
#include "widgets/tvkdropbutton.h"
#include "widgets/tvkhelper.h"
#include "widgets/tvklabel.h"

#include <QFrame>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace qelvar;

namespace {

// A working window: caption, help panel on it, link button on its strip.
struct Window {
    // With withLink false, link stays nullptr and SetLinkButton receives null; the bare-window
    // test relies on this case.
    explicit Window(const QString &caption, bool withLink = true)
    {
        form.setWindowTitle(caption);
        auto *layout = new QVBoxLayout(&form);
        if (withLink) {
            link = new QToolButton(&form);
            // The link starts hidden; the tests expect it to appear only once the panel is put
            // away.
            link->hide();
            layout->addWidget(link);
        }
        helper = new TVkHelper(&form);
        helper->SetLinkButton(link);
        layout->addWidget(helper);
        layout->addStretch();
        // The 400-pixel width gives the help text room; panelFitsItsText later narrows the form to
        // 200 to force rewrapping.
        form.resize(400, 300);
    }
    QWidget form;
    QToolButton *link = nullptr;
    TVkHelper *helper = nullptr;
};

// Returns true at the first pixel whose gray level is below 80, so black (gray 0) counts. The scan
// stops at the image's right and bottom edges, and an empty area yields false.
bool hasDarkPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                return true;
    return false;
}

} // namespace

class WidgetsHelperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QTemporaryDir creates its directory on construction; isValid fails if that creation
        // failed.
        QVERIFY(m_home.isValid());
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
    }

    // Each row gives a text and the lines expected at a width that holds four of the test's CJK
    // characters.
    void labelBreaksLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty lines vanish")
            << QStringLiteral("A\r\n\r\nB") << QStringList{u"A"_qs, u"B"_qs};
        QTest::newRow("leading blanks go")
            << QStringLiteral("  A\r\n   B  ") << QStringList{u"A"_qs, u"B"_qs};
        QTest::newRow("ideographic spaces stay")
            << QStringLiteral("\u3000\u3000说明\n第二段")
            << QStringList{u"\u3000\u3000说明"_qs, u"第二段"_qs};
        // Ten characters at four per line give lines of 4, 4 and 2.
        QTest::newRow("any character breaks")
            << QStringLiteral("一二三四五六七八九十")
            << QStringList{u"一二三四"_qs, u"五六七八"_qs, u"九十"_qs};
        // The full stop would begin line two, so 四 moves down with it: 一二三 on line one, then 四。五六,
        // which is exactly four wide.
        QTest::newRow("no line starts with closing punctuation")
            << QStringLiteral("一二三四。五六") << QStringList{u"一二三"_qs, u"四。五六"_qs};
        QTest::newRow("a line break before punctuation is kept")
            << QStringLiteral("一二\n。三") << QStringList{u"一二"_qs, u"。三"_qs};
    }
    void labelBreaksLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        TVkLabel label;
        // The side margin of 10 is counted twice in the width below, once for each side.
        label.SetMgSide(10);
        // Room for exactly four of the characters: the fifth reaches the edge.
        const int four =
            2 * 10 + label.fontMetrics().horizontalAdvance(QStringLiteral("一二三四五"));
        label.resize(four, 20);
        label.SetShowText(text);
        QCOMPARE(label.lines(), lines);
    }

    void labelMeasuresItsHeight()
    {
        TVkLabel label;
        QCOMPARE(label.size(), QSize(200, 20));
        QCOMPARE(label.font().pointSize(), 9);
        label.SetMgTop(5);
        label.SetMgBom(5);
        label.SetShowText(QStringLiteral("第一行\r\n第二行"));
        const int h = label.fontMetrics().height();
        // Every line but the last takes 150% of the font height, and the last takes one height.
        // With h = 12 this gives 5 + 18 + 12 + 5 = 40.
        QCOMPARE(label.FitHeight(), 5 + (h * 150) / 100 + h + 5);
        // SetShowText also resizes the label to the height it fits.
        QCOMPARE(label.height(), label.FitHeight());

        // Too narrow for one character: nothing drawn, one line's height.
        label.resize(3, label.height());
        label.SetShowText(QStringLiteral("宽"));
        QVERIFY(label.lines().isEmpty());
        QCOMPARE(label.FitHeight(), 5 + h + 5);

        // An empty text: 20, the control's height untouched.
        label.resize(200, 33);
        label.SetShowText(QString());
        // An empty text reports a fixed 20 and leaves the current height of 33 unchanged.
        QCOMPARE(label.FitHeight(), 20);
        QCOMPARE(label.height(), 33);
    }

    // Both buttons share a caption and icon and differ only in height: the 16-pixel one draws only
    // the arrow, the 24-pixel one draws the caption.
    void dropButtonShowsArrowOnlyWhenLow()
    {
        QWidget host;
        host.resize(200, 60);
        auto *low = new TVkDropButton(&host);
        low->setGeometry(0, 0, 120, 16);
        low->SetVkCaption(QStringLiteral("工具工具"));
        low->SetIconName(QStringLiteral("bmp_tools"));
        auto *high = new TVkDropButton(&host);
        high->setGeometry(0, 30, 120, 24);
        high->SetVkCaption(QStringLiteral("工具工具"));
        high->SetIconName(QStringLiteral("bmp_tools"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage arrow = LoadResBitmap(QStringLiteral("bmp_tgl")).toImage();
        QCOMPARE(arrow.size(), QSize(9, 16));
        QCOMPARE(qAlpha(arrow.pixel(0, 0)), 0); // the magenta corner is transparent
        QCOMPARE(arrow.pixelColor(4, 7), QColor(Qt::black));
        const QImage lowImage = low->grab().toImage();
        // The area starts at x 4 and spans the arrow bitmap's 9 by 16 pixels, so the black pixel
        // checked above falls inside it.
        QVERIFY(hasDarkPixel(lowImage, QRect(4, 0, 9, 16)));     // the arrow
        QVERIFY(!hasDarkPixel(lowImage, QRect(20, 0, 100, 16))); // no caption
        const QImage highImage = high->grab().toImage();
        QVERIFY(hasDarkPixel(highImage, QRect(25, 4, 40, 14))); // the caption
    }

    void dropButtonOpensItsMenuAfterTheClick()
    {
        QWidget host;
        host.resize(200, 80);
        auto *button = new TVkDropButton(&host);
        button->setGeometry(10, 10, 60, 22);
        QMenu menu;
        menu.addAction(QStringLiteral("选项"));
        button->FPopupMM = &menu;
        bool openAtClick = true;
        // openAtClick starts true, so the later check also fails if clicked never fired.
        connect(button, &QAbstractButton::clicked, this, [&] { openAtClick = menu.isVisible(); });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        button->click();
        // The menu appears only after the click handlers return, so this waits on the event loop.
        QTRY_VERIFY(menu.isVisible());
        QVERIFY(!openAtClick);
        // The menu opens one pixel below the button's bottom-left corner: y = 22 + 1 for this
        // 22-pixel button.
        QCOMPARE(menu.pos(), button->mapToGlobal(QPoint(0, button->height() + 1)));
        menu.hide();
    }

    void notAgainIsRememberedPerCaption()
    {
        const QString caption = QStringLiteral("客户登记");
        {
            Window w(caption);
            w.form.show();
            w.helper->ShowHelp(QStringLiteral("登记客户。"), false);
            QVERIFY(!w.helper->isHidden());
            QVERIFY(w.link->isHidden());
            w.helper->notAgainAction()->trigger();
            QVERIFY(w.helper->isHidden());
            QVERIFY(!w.link->isHidden());
        }
        // Reading with a default of true proves the key was actually written as false.
        QCOMPARE(IniReadBool(GetIndexIniFile(), QStringLiteral("SHOWHELPINFO"), caption, true),
                 false);

        // Another window with the same caption shares the setting.
        Window same(caption);
        same.form.show();
        same.helper->ShowHelp(QStringLiteral("登记客户。"), false);
        QVERIFY(same.helper->isHidden());
        QVERIFY(!same.link->isHidden());

        Window other(QStringLiteral("厂商登记"));
        other.form.show();
        other.helper->ShowHelp(QStringLiteral("登记厂商。"), false);
        QVERIFY(!other.helper->isHidden());
    }

    void clickOnTheTextPutsItAwayForNow()
    {
        const QString caption = QStringLiteral("仓库登记");
        Window w(caption);
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        w.helper->ShowHelp(QStringLiteral("登记仓库。"), false);
        // A click on the label text hides the panel and shows the link. No key is stored, so the
        // next window with this caption shows help again.
        QTest::mouseClick(w.helper->helpLabel(), Qt::LeftButton, {}, QPoint(20, 8));
        QVERIFY(w.helper->isHidden());
        QVERIFY(!w.link->isHidden());
        QCOMPARE(w.link->toolTip(), QStringLiteral("点此再次查看帮助"));
        QVERIFY(
            IniReadSectionKeys(GetIndexIniFile(), QStringLiteral("SHOWHELPINFO")).indexOf(caption) <
            0);

        // Without a link button a click does nothing.
        Window bare(QStringLiteral("员工登记"), false);
        bare.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bare.form));
        bare.helper->ShowHelp(QStringLiteral("登记员工。"), false);
        QTest::mouseClick(bare.helper->helpLabel(), Qt::LeftButton, {}, QPoint(20, 8));
        QVERIFY(!bare.helper->isHidden());
    }

    // This helper sits inside a frame rather than directly on the window. The stored false does
    // not hide it, and triggering "not again" leaves the stored true unchanged.
    void panelOffAWindowIgnoresTheSetting()
    {
        const QString caption = QStringLiteral("产品登记");
        IniWriteBool(GetIndexIniFile(), QStringLiteral("SHOWHELPINFO"), caption, false);
        QWidget form;
        form.setWindowTitle(caption);
        auto *frame = new QFrame(&form);
        auto *helper = new TVkHelper(frame);
        form.show();
        helper->ShowHelp(QStringLiteral("登记产品。"), false);
        QVERIFY(!helper->isHidden());
        IniWriteBool(GetIndexIniFile(), QStringLiteral("SHOWHELPINFO"), caption, true);
        helper->notAgainAction()->trigger();
        QVERIFY(helper->isHidden());
        QCOMPARE(IniReadBool(GetIndexIniFile(), QStringLiteral("SHOWHELPINFO"), caption, false),
                 true);
    }

    void panelFitsItsText()
    {
        Window w(QStringLiteral("订单登记"));
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        // Empty help gives the fixed height of 20.
        w.helper->ShowHelp(QString(), false);
        QCOMPARE(w.helper->height(), 20);
        w.helper->ShowHelp(QStringLiteral("订单录入说明。").repeated(12), false);
        const int wide = w.helper->height();
        QCOMPARE(wide, w.helper->helpLabel()->FitHeight());
        w.form.resize(200, 300);
        // Narrowing the form rewraps the text onto more lines. The resize is handled through
        // layout events, hence the retrying check.
        QTRY_VERIFY(w.helper->height() > wide);
        QCOMPARE(w.helper->height(), w.helper->helpLabel()->FitHeight());
    }

private:
    // Removed with its contents when the test object is destroyed, which discards every ini key
    // written here.
    QTemporaryDir m_home;
};

// Creates the application and runs the private slots in declaration order.
QTEST_MAIN(WidgetsHelperTest)
#include "widgets_helper.moc"
