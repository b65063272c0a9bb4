// The variant quantity editor typed into the way a clerk does: a click on
// the first quantity cell, then values and Enter, Tab or arrows without a
// pause. Every value lands in the cell that was current when it was typed.

#include "registers_testsupport.h"

#include "registers/ui/tfrmmodeditdddtl.h"
#include "registers/variantlinetarget.h"
#include "registers/variantqtytable.h"

#include <QTableView>

#include <map>

using namespace qelvar;

namespace {

// Lines kept in memory, for products or materials.
class MemoryTarget : public VariantLineTarget {
public:
    explicit MemoryTarget(bool material) : m_material(material) {}
    bool isMaterial() const override { return m_material; }
    std::vector<VariantLine> itemLines(const QString &item) const override
    {
        const auto at = lines.find(item);
        return at == lines.end() ? std::vector<VariantLine>{} : at->second;
    }
    void replaceItemLines(const QString &item, const std::vector<VariantLine> &replaced) override
    {
        lines[item] = replaced;
    }
    std::map<QString, std::vector<VariantLine>> lines;

private:
    bool m_material;
};

// "红/S=10" for each line, in the order given.
QStringList describe(const std::vector<VariantLine> &lines)
{
    QStringList out;
    for (const VariantLine &l : lines) {
        QStringList variant;
        for (const QString &v : {l.shCode, l.cmCode, l.xhCode})
            if (!v.isEmpty())
                variant << v;
        out << variant.join(u'/') + u'=' + l.quantity.toText();
    }
    out.sort();
    return out;
}

// Types `keys` into whatever has the focus, as a keyboard does: ⏎ Enter,
// ⇥ Tab, ⇤ Shift+Tab, ↓ ↑ → ← the arrows, anything else as typed.
void typeKeys(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        switch (c.unicode()) {
        case 0x23CE: QTest::keyClick(focus, Qt::Key_Return); break;
        case 0x21E5: QTest::keyClick(focus, Qt::Key_Tab); break;
        case 0x21E4: QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case 0x2193: QTest::keyClick(focus, Qt::Key_Down); break;
        case 0x2191: QTest::keyClick(focus, Qt::Key_Up); break;
        case 0x2192: QTest::keyClick(focus, Qt::Key_Right); break;
        case 0x2190: QTest::keyClick(focus, Qt::Key_Left); break;
        default: QTest::keyClick(focus, c.toLatin1()); break;
        }
    }
}

} // namespace

class RegistersQtyEditor : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
        book = std::make_unique<regtest::BookSession>();
        Book &b = book->book();
        // P1: colours only. P2: colours × sizes. M1: a material with colours only.
        b.exec(QStringLiteral("INSERT INTO tCP(cpCode) VALUES ('P1'), ('P2')"));
        b.exec(QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES ('P1', '红'), "
                              "('P1', '黑'), ('P1', '藏青'), ('P2', '红'), ('P2', '蓝')"));
        b.exec(QStringLiteral(
            "INSERT INTO tCPcm(cpCode, cmCode) VALUES ('P2', 'S'), ('P2', 'M'), ('P2', 'L')"));
        b.exec(QStringLiteral("INSERT INTO tCL(clCode, price) VALUES ('M1', 0)"));
        b.exec(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES ('M1', '红'), "
                              "('M1', '黑'), ('M1', '白')"));
    }
    void cleanupTestCase() { book.reset(); }

    // `keys` typed after a click on the first quantity cell; `cells` lists
    // the value each quantity cell must hold, in reading order (row by row),
    // an empty text for a cell left empty.
    void everyValueLandsInItsCell_data()
    {
        QTest::addColumn<bool>("material");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("cells");
        const auto list = [](const char *text) {
            return QString::fromUtf8(text).split(u',');
        };
        QTest::newRow("colours, Enter") << false << "P1" << "1⏎2⏎3⏎" << list("1,2,3");
        QTest::newRow("colours, Tab") << false << "P1" << "1⇥2⇥3⇥" << list("1,2,3");
        QTest::newRow("colours, Down") << false << "P1" << "1↓2↓3↓" << list("1,2,3");
        QTest::newRow("colours, typed over")
            << false << "P1" << "7⏎8⏎9⏎↑↑↑4⏎5⏎" << list("4,5,9");
        QTest::newRow("colours × sizes, Tab")
            << false << "P2" << "10⇥20⇥30⇥5⇥6⇥7⇥" << list("10,20,30,5,6,7");
        QTest::newRow("colours × sizes, Enter")
            << false << "P2" << "10⏎20⏎30⏎5⏎6⏎7⏎" << list("10,20,30,5,6,7");
        QTest::newRow("colours × sizes, arrows")
            << false << "P2" << "1→2↓3←4" << list("1,2,,4,3,");
        QTest::newRow("colours × sizes, back with Shift+Tab")
            << false << "P2" << "1⇥2⇥3⇥4⇤⇤9⏎" << list("1,9,3,4,,");
        QTest::newRow("material colours, Enter")
            << true << "M1" << "1.5⏎2⏎0.25⏎" << list("1.5,2,0.25");
        QTest::newRow("material colours, Tab")
            << true << "M1" << "1.5⇥2⇥0.25⇥" << list("1.5,2,0.25");
    }
    void everyValueLandsInItsCell()
    {
        QFETCH(bool, material);
        QFETCH(QString, item);
        QFETCH(QString, keys);
        QFETCH(QStringList, cells);
        MemoryTarget target(material);
        TFrmModEditDDdtl editor(book->book(), target);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.chooseItem(item);
        VariantQtyTable &table = editor.table();
        QTableView *grid = editor.grid();
        const QModelIndex first = table.index(table.fixedRows(), table.fixedColumns());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(first).center());
        typeKeys(keys);
        // Never on a row label: the current cell is a quantity cell.
        QVERIFY(table.isQuantityCell(grid->currentIndex().row(), grid->currentIndex().column()));
        // The cell typed last is still open: confirming takes it too.
        editor.BtnOKClick();

        QStringList expected;
        QStringList seen;
        int k = 0;
        for (int r = table.fixedRows(); r < table.rowCount(); ++r)
            for (int c = table.fixedColumns(); c < table.columnCount(); ++c, ++k) {
                const VariantLine v = *table.cellVariant(r, c);
                const QString label = QStringList{v.shCode, v.cmCode}.join(u'/');
                const QString want = cells.value(k);
                if (!want.isEmpty())
                    expected << (v.cmCode.isEmpty() ? v.shCode : label) + u'=' + want;
            }
        expected.sort();
        seen = describe(target.lines[item]);
        QCOMPARE(seen, expected);
    }
};

QTEST_MAIN(RegistersQtyEditor)
#include "registers_qtyeditor.moc"
