/*
 * Drives the searchable combo box through its line edit the way a clerk types, then checks which
 * entries stay visible, what text it keeps and what it writes to a bound field. Each test fills
 * the box with SetAllList, or in the last test from a query on a freshly created book. It compares
 * visibleEntries with the expected entries, while AllList must keep every entry. The typing tests
 * show the box and wait for it to be exposed first, so the key clicks reach a real line edit.
 */
#include "exchange/dataset.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "widgets/tdbcomboboxpy.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace qelvar;

namespace {

// Five entries mixing Chinese, digits with Chinese, and plain letters; rows that expect nothing to
// match compare against this whole list.
const QStringList kEntries{QStringLiteral("红色"), QStringLiteral("黑色"), QStringLiteral("蓝色"),
                           QStringLiteral("6088拉链"), QStringLiteral("abc")};

// Sorts a copy, so two lists can be compared as sets where the order of visibleEntries is not what
// a test checks; that order is tested on its own below.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class WidgetsComboTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Points QELVAR_HOME at a temporary folder that lives as long as the test object, so
        // anything the widgets read or write through that variable stays out of the real one.
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
    }

    // Each row gives the keys typed and the entries expected to remain. Letters match the initials
    // of an entry's reading, so "h" and "hs" keep 红色 and 黑色, and "ls" keeps only 蓝色. Digits match
    // as they stand, as "88l" keeps 6088拉链. Typing that matches nothing, like "x", brings the full
    // list back, and the row for "abc" expects the literal entry "abc" not to be found.
    void typingNarrowsTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("h") << QStringLiteral("h") << QStringList{u"红色"_qs, u"黑色"_qs};
        QTest::newRow("hs") << QStringLiteral("hs") << QStringList{u"红色"_qs, u"黑色"_qs};
        QTest::newRow("ls") << QStringLiteral("ls") << QStringList{u"蓝色"_qs};
        QTest::newRow("x: none, all again") << QStringLiteral("x") << kEntries;
        QTest::newRow("88l") << QStringLiteral("88l") << QStringList{u"6088拉链"_qs};
        QTest::newRow("abc: upper-cased, not found") << QStringLiteral("abc") << kEntries;
    }
    void typingNarrowsTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        TDBComboBoxPY combo;
        combo.SetAllList(kEntries);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QTest::keyClicks(combo.lineEdit(), typed);
        QCOMPARE(sorted(combo.visibleEntries()), sorted(shown));
        // Narrowing must not rewrite what was typed or move the cursor: the text stays exactly the
        // keys sent, with the cursor after the last one.
        QCOMPARE(combo.currentText(), typed);
        QCOMPARE(combo.lineEdit()->cursorPosition(), int(typed.size()));
        // Only the visible entries change; the list given to SetAllList is kept whole and in its
        // order.
        QCOMPARE(combo.AllList(), kEntries);
    }

    // No show is needed: once the list is set, the visible entries come sorted by reading as 白色,
    // 黑色, 红色, not in the order given.
    void visibleEntriesAreSortedByReading()
    {
        TDBComboBoxPY combo;
        combo.SetAllList({QStringLiteral("红色"), QStringLiteral("黑色"), QStringLiteral("白色")});
        QCOMPARE(
            combo.visibleEntries(),
            (QStringList{QStringLiteral("白色"), QStringLiteral("黑色"), QStringLiteral("红色")}));
    }

    void typingAnEntryKeepsTheList()
    {
        TDBComboBoxPY combo;
        combo.SetAllList(kEntries);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("h"));
        const QStringList narrowed = combo.visibleEntries();
        // setText alone does not emit textEdited, so the signal is sent by hand to make the box
        // react as if the clerk had typed; a complete entry leaves the list narrowed by "h" as it
        // was.
        combo.lineEdit()->setText(QStringLiteral("红色"));
        Q_EMIT combo.lineEdit()->textEdited(QStringLiteral("红色"));
        QCOMPARE(combo.visibleEntries(), narrowed);
        // Chinese typed in finds no initials: the complete list.
        combo.lineEdit()->setText(QStringLiteral("红"));
        Q_EMIT combo.lineEdit()->textEdited(QStringLiteral("红"));
        QCOMPARE(sorted(combo.visibleEntries()), sorted(kEntries));
    }

    // Binds the box to the ddCode field of a one-record set. Typing two letters replaces the old
    // value 旧 with the typed text and puts the set into Edit. valueEdited is sent once per
    // keystroke, hence the count of 2.
    void passesTheTextToItsField()
    {
        DataSet set;
        set.setFields({DataField{QStringLiteral("ddCode"), ColType::Text, 20}});
        set.addRecord({QStringLiteral("旧")});
        set.open();
        TDBComboBoxPY combo;
        combo.SetAllList(kEntries);
        combo.setDataField(&set, QStringLiteral("ddCode"));
        QSignalSpy edited(&combo, &TDBComboBoxPY::valueEdited);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("hs"));
        QCOMPARE(set.valueText(0, 0), QStringLiteral("hs"));
        QCOMPARE(set.state(), DataSet::State::Edit);
        QCOMPARE(edited.count(), 2);
    }

    void fillsFromAStatement()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("py.qbk"));
        CreateBookFile(path, QStringLiteral("拼音"));
        auto book = Book::open(path);
        TDBComboBoxPY combo;
        combo.SetAllList({QStringLiteral("旧的")});
        // The statement's three ? are bound in order. Its rows replace the earlier entry 旧的 and
        // keep the order the statement returned them in.
        FillPyComboFromSql(
            *book, QStringLiteral("SELECT ? UNION ALL SELECT ? UNION ALL SELECT ?"), &combo,
            {QStringLiteral("蓝色"), QStringLiteral("6088拉链"), QStringLiteral("白色")});
        QCOMPARE(combo.AllList(), (QStringList{QStringLiteral("蓝色"), QStringLiteral("6088拉链"),
                                               QStringLiteral("白色")}));
        // Right after a fill nothing is narrowed: every entry is visible.
        QCOMPARE(sorted(combo.visibleEntries()), sorted(combo.AllList()));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(WidgetsComboTest)
#include "widgets_combo.moc"
