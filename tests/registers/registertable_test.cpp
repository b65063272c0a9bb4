/*
 * Tests RegisterTable's edit cycle as a grid drives it through append, setText, post, columnExit,
 * gridExit, save and cancel, and the PostResult each returns. A new row with nothing in its grid
 * columns is dropped silently. One without its key stays open with a message. A cancelled or
 * refused row never reaches the book. Further tests cover overtyping saved codes, asking before an
 * edit, the cell clipboard, the status fields, and that each catalog register reads on a real book
 * with its columns among its declared fields.
 */
#include "registerfixture.h"

using namespace qelvar;

namespace {

using Result = RegisterTable::PostResult;

class RegisterTableTest : public RegisterFixture {};

TEST_F(RegisterTableTest, UntouchedNewRowVanishesWithoutMessage)
{
    auto table = openTable(materials());
    int refused = 0;
    // saveRefused is counted to show that dropping an untouched row raises no message.
    QObject::connect(table.get(), &RegisterTable::saveRefused, [&] { ++refused; });
    ASSERT_TRUE(table->append());
    // Touched and cleared again: still nothing in any grid column.
    ASSERT_TRUE(table->setText(col(*table, "clName"), QString()));
    // Dropped means the row is removed from the list, neither stored nor kept open.
    EXPECT_EQ(table->post(), Result::Dropped);
    EXPECT_EQ(table->dataSet().recordCount(), 0);
    EXPECT_FALSE(table->isInserting());
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 0);
}

TEST_F(RegisterTableTest, NewRowWithoutCodeStaysOpenWithTheKeyMessage)
{
    auto table = openTable(materials());
    QStringList refused;
    QObject::connect(
        table.get(), &RegisterTable::saveRefused,
        [&](RegisterTable::PostResult, const QString &message) { refused << message; });
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->setText(col(*table, "clName"), QStringLiteral("拉链")));

    // Moving on, as the grid does when the user leaves the row.
    EXPECT_EQ(table->columnExit(), Result::Nothing); // no code yet: not stored
    // post on a row without its key returns KeyMissing, keeps the row inserting and emits
    // saveRefused with a message naming the key field.
    EXPECT_EQ(table->post(), Result::KeyMissing);
    EXPECT_TRUE(table->isInserting());
    EXPECT_EQ(refused, QStringList{QStringLiteral("材料不能为空，请先填写。")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 0);

    // Filling the code and leaving the cell stores it at once.
    ASSERT_TRUE(table->setText(col(*table, "clCode"), QStringLiteral("6088拉链")));
    EXPECT_EQ(table->columnExit(), Result::Saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL WHERE clName='拉链'")), 1);
}

// A grid moves its cursor off a row that is being removed, which posts that
// row while it goes; a cancelled new row must not reach the book that way.
TEST_F(RegisterTableTest, CancelledNewRowIsNotSavedByAViewLeavingIt)
{
    auto table = openTable(materials());
    addRow(*table, {{"clCode", QStringLiteral("M1")}});
    DataSet &set = table->dataSet();
    // Mimics a grid: when the current row is about to be removed, move to the row above. During
    // cancel that move would post the row being removed, and the table must not turn that into a
    // save.
    QObject::connect(&set, &DataSet::rowAboutToBeRemoved, [&set](int row) {
        if (row > 0 && set.currentRow() == row)
            set.setCurrentRow(row - 1);
    });
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->setText(col(*table, "clCode"), QStringLiteral("M2")));
    table->cancel();
    EXPECT_EQ(set.recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 1);
}

TEST_F(RegisterTableTest, SaveButtonDropsARowWithoutCode)
{
    auto table = openTable(materials());
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->setText(col(*table, "clName"), QStringLiteral("拉链")));
    // On a new row without its key, save returns Cancelled and removes the row, while post keeps
    // it open.
    EXPECT_EQ(table->save(), Result::Cancelled);
    EXPECT_EQ(table->dataSet().recordCount(), 0);
}

TEST_F(RegisterTableTest, DuplicateCodeShowsTheBooksMessageAndStaysPending)
{
    auto table = openTable(RegisterCatalog::warehouses());
    addRow(*table, {{"ckCode", QStringLiteral("A")}});
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->setText(col(*table, "ckCode"), QStringLiteral("A")));
    // A duplicate key fails in the book. The row stays inserting so the user can change the code.
    EXPECT_EQ(table->post(), Result::Failed);
    EXPECT_TRUE(table->lastMessage().contains(QStringLiteral("重复")))
        << table->lastMessage().toStdString();
    EXPECT_TRUE(table->isInserting());
    // Leaving the grid gives the change up.
    EXPECT_EQ(table->gridExit(), Result::Cancelled);
    // Only the first, saved row remains.
    EXPECT_EQ(table->dataSet().recordCount(), 1);
}

struct OvertypeCase {
    const char *name;
    bool material;
    bool refused;
};

class OvertypeTest : public RegisterFixture, public ::testing::WithParamInterface<OvertypeCase> {};

TEST_P(OvertypeTest, MaterialCodesCannotBeTypedOverWarehouseCodesCan)
{
    const OvertypeCase &c = GetParam();
    auto table = openTable(c.material ? materials() : RegisterCatalog::warehouses());
    // keyIndex is the key field's column; key + 1 below only needs some other column.
    const int key = table->service().keyIndex();
    addRow(*table, {{c.material ? "clCode" : "ckCode", QStringLiteral("A1")}});

    // A printable key typed over a saved material code is refused, while a warehouse code may be
    // retyped. Backspace, char 8, and other columns are never refused.
    EXPECT_EQ(table->refusesOvertype(key, QLatin1Char('B')), c.refused);
    EXPECT_FALSE(table->refusesOvertype(key, QChar(8))); // control keys pass
    EXPECT_FALSE(table->refusesOvertype(key + 1, QLatin1Char('B')));

    // Whatever reaches the list, the book keeps a material's code.
    ASSERT_TRUE(table->setText(key, QStringLiteral("B1")));
    // Even once setText has put the new code into the list, the book will not change a material's
    // code, so post fails and A1 stays stored.
    EXPECT_EQ(table->post(), c.refused ? Result::Failed : Result::Saved);
    const QString sql = c.material ? QStringLiteral("SELECT clCode FROM tCL")
                                   : QStringLiteral("SELECT ckCode FROM tCK");
    EXPECT_EQ(book->scalar(sql).toString(),
              c.refused ? QStringLiteral("A1") : QStringLiteral("B1"));
    // The refused edit is cancelled before reading overtypeMessage, which names the material
    // register.
    if (c.refused) {
        table->cancel();
        EXPECT_TRUE(table->overtypeMessage().contains(QStringLiteral("材料")));
    }

    // A new row's code is typed freely.
    ASSERT_TRUE(table->append());
    // A new row's code has never been stored, so nothing is refused.
    EXPECT_FALSE(table->refusesOvertype(key, QLatin1Char('B')));
}

INSTANTIATE_TEST_SUITE_P(Registers, OvertypeTest,
                         ::testing::Values(OvertypeCase{"Material", true, true},
                                           OvertypeCase{"Warehouse", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RegisterTableTest, HitKeyConfirmAsksBeforeEveryEdit)
{
    auto table = openTable(RegisterCatalog::warehouses());
    addRow(*table, {{"ckCode", QStringLiteral("A")}});
    int asked = 0;
    bool answer = false;
    table->setEditQuestion([&] {
        ++asked;
        return answer;
    });
    // With hit-key confirm on, each setText that would start an edit asks first. A no leaves the
    // table browsing.
    table->setHitKeyConfirm(true);

    EXPECT_FALSE(table->setText(col(*table, "ckName"), QStringLiteral("甲")));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(table->isBrowsing());
    // The grid cannot start an edit on its own while the option is on.
    EXPECT_THROW(table->dataSet().edit(), StoreError);

    // A yes lets the edit start, and the question is asked once for it.
    answer = true;
    EXPECT_TRUE(table->setText(col(*table, "ckName"), QStringLiteral("甲")));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(table->post(), Result::Saved);

    // With the controls disabled nothing is asked.
    table->setControlsDisabled(true);
    EXPECT_TRUE(table->setText(col(*table, "ckName"), QStringLiteral("乙")));
    EXPECT_EQ(asked, 2);
}

TEST_F(RegisterTableTest, CellClipboardCopiesAndPastesThroughTheFieldsType)
{
    auto table = openTable(materials());
    addRow(*table, {{"clCode", QStringLiteral("M1")},
                    {"price", QStringLiteral("12.5")},
                    {"unit", QStringLiteral("米")}});
    addRow(*table, {{"clCode", QStringLiteral("M2")}});
    DataSet &set = table->dataSet();

    // Nothing has been copied yet, so pasting is not offered.
    EXPECT_FALSE(table->canPasteCell(col(*table, "price")));
    set.setCurrentRow(table->locate(QStringLiteral("M1")));
    table->copyCell(col(*table, "price"));
    // The clip holds the cell as displayed text, not the stored number.
    EXPECT_EQ(table->cellClip(), QStringLiteral("12.5"));

    set.setCurrentRow(table->locate(QStringLiteral("M2")));
    // Pasting goes through the price field's type, so the text 12.5 is stored as the integer
    // 125000, that is 12.5 × 10000.
    ASSERT_TRUE(table->pasteCell(col(*table, "price")));
    EXPECT_EQ(table->post(), Result::Saved);
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT price FROM tCL WHERE clCode='M2'")).toLongLong(),
              125000);

    // A text where a number belongs is refused and the record stays in edit.
    set.setCurrentRow(table->locate(QStringLiteral("M1")));
    table->copyCell(col(*table, "unit"));
    set.setCurrentRow(table->locate(QStringLiteral("M2")));
    // Pasting the unit's text into price is refused, but the row has already entered edit and
    // stays there.
    EXPECT_FALSE(table->pasteCell(col(*table, "price")));
    EXPECT_TRUE(set.isEditing());
}

TEST_F(RegisterTableTest, StatusShowsDotsForANewRow)
{
    auto table =
        openTable(RegisterCatalog::customers(), RegisterRights::all(), QStringLiteral("王五"));
    addRow(*table, {{"khCode", QStringLiteral("K1")}});
    EXPECT_EQ(table->currentSaver(), QStringLiteral("王五"));
    // A saved row shows its saver and time; an unsaved new row shows three dots for both.
    EXPECT_NE(table->currentSaveTime(), QStringLiteral("..."));
    ASSERT_TRUE(table->append());
    EXPECT_EQ(table->currentSaver(), QStringLiteral("..."));
    EXPECT_EQ(table->currentSaveTime(), QStringLiteral("..."));
}

// Every register's statement reads on a real book and yields every declared
// field, and every grid column is one of them.
class CatalogTest : public RegisterFixture, public ::testing::WithParamInterface<const char *> {};

TEST_P(CatalogTest, ListReadsAndColumnsAreDeclaredFields)
{
    // An empty class-caption list still yields a full definition for each listed table.
    const RegisterDef def = RegisterCatalog::byTable(QLatin1String(GetParam()), {});
    auto table = openTable(def);
    // The list statement yields one column for each declared field.
    EXPECT_EQ(table->dataSet().fieldCount(), int(def.fields.size()));
    ASSERT_FALSE(def.columns.empty());
    // The key field must be the first grid column.
    EXPECT_EQ(def.columns.front().field, def.keyField);
    for (const RegisterColumn &c : def.columns)
        EXPECT_GE(def.fieldIndex(c.field), 0) << c.field.toStdString();
    for (const DetailLine &l : def.detail.lines)
        EXPECT_EQ(def.field(l.field)->caption, l.label);
    // Of the listed registers, only the warehouses one has no detail panel.
    EXPECT_EQ(def.noDetail, def.table == QLatin1String("tCK"));
    EXPECT_FALSE(def.helpText.isEmpty());
    // The stamps close every list.
    ASSERT_GE(def.fields.size(), 2u);
    EXPECT_EQ(def.fields[def.fields.size() - 2].name, QStringLiteral("upMan"));
    EXPECT_EQ(def.fields.back().name, QStringLiteral("upTime"));
}

INSTANTIATE_TEST_SUITE_P(Registers, CatalogTest,
                         ::testing::Values("tCK", "tYG", "tCS", "tKH", "tCL"));

TEST(RegisterKind, DerivedFromTheComponentName)
{
    const RegisterKind cp = RegisterKind::fromComponentName(QStringLiteral("FrmMDItCP"));
    EXPECT_EQ(cp.table, QStringLiteral("tCP"));
    EXPECT_EQ(cp.keyField, QStringLiteral("cpCode"));
    // A component name ending in tCP yields table tCP and key cpCode. A name not of that form
    // gives an empty key and tblIndex -1.
    EXPECT_EQ(cp.tblIndex, 5);
    EXPECT_FALSE(cp.noDetail);
    EXPECT_TRUE(RegisterKind::fromComponentName(QStringLiteral("FrmMDItCK")).noDetail);
    const RegisterKind other = RegisterKind::fromComponentName(QStringLiteral("FrmModJJBgx"));
    EXPECT_TRUE(other.keyField.isEmpty());
    EXPECT_EQ(other.tblIndex, -1);
}

TEST(RegisterCatalog, EmptyClassCaptionsFallBackToAPlainTitle)
{
    const RegisterDef def =
        RegisterCatalog::materials({QStringLiteral("面料"), QString(), QStringLiteral(" ")});
    EXPECT_EQ(def.field(QStringLiteral("attr1"))->caption, QStringLiteral("面料"));
    EXPECT_EQ(def.field(QStringLiteral("attr2"))->caption, QStringLiteral("类别二"));
    EXPECT_EQ(def.field(QStringLiteral("attr3"))->caption, QStringLiteral("类别三"));
}

} // namespace
