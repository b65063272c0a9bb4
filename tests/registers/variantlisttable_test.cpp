/*
 * Tests the per-material colour list. Each test opens a VariantListTable on one material code,
 * adds or edits values through it, and checks both the list and the book tables tCLsh and tCL.
 * Adding cuts a value to ten characters and refuses a value the material already has. It writes
 * the user given at construction into the material's upMan, and does nothing for blank input or a
 * read-only list. UsedValues is tested on its own as a book-wide lookup that gathers each
 * dimension's values from both material and product tables.
 */
#include "../store/bookfixture.h"
#include "registers/variantlisttable.h"

using namespace qelvar;

namespace {

class VariantListTableTest : public BookFixture {
protected:
    // Two materials are stored with an upMan different from the list's user, so a changed upMan
    // after add shows the stamp; M2 lets the duplicate rule be checked across materials.
    void SetUp() override
    {
        BookFixture::SetUp();
        run(QStringLiteral(
            "INSERT INTO tCL(clCode, upMan) VALUES('M1', '管理员'), ('M2', '管理员')"));
    }
    // Builds a colour list that acts for a fixed user and opens it on the given material code
    // before handing ownership to the caller.
    std::unique_ptr<VariantListTable> colours(const QString &code)
    {
        auto list = std::make_unique<VariantListTable>(*book, ArticleKind::Material,
                                                       VariantDim::Colour, QStringLiteral("李四"));
        list->open(code);
        return list;
    }
};

TEST_F(VariantListTableTest, ValueIsCutToTenCharactersAndStampsTheMaterial)
{
    auto list = colours(QStringLiteral("M1"));
    // Twelve characters go in and the first ten are kept: ABCDEFGHIJKL becomes ABCDEFGHIJ, both in
    // the list and in tCLsh.
    EXPECT_TRUE(list->add(QStringLiteral("ABCDEFGHIJKL")));
    EXPECT_EQ(list->values(), QStringList{QStringLiteral("ABCDEFGHIJ")});
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT shCode FROM tCLsh WHERE clCode='M1'")).toString(),
              QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT upMan FROM tCL WHERE clCode='M1'")).toString(),
              QStringLiteral("李四"));
}

TEST_F(VariantListTableTest, SecondEqualColourIsRefusedAndItsRowDropped)
{
    auto list = colours(QStringLiteral("M1"));
    QStringList refused;
    // Collects every refused message, so the test can check that the duplicate raised exactly one.
    QObject::connect(list.get(), &VariantListTable::refused,
                     [&](const QString &message) { refused << message; });
    ASSERT_TRUE(list->add(QStringLiteral("红")));
    EXPECT_FALSE(list->add(QStringLiteral("红")));
    EXPECT_EQ(refused, QStringList{QStringLiteral("禁止重复登记！")});
    // After the refusal the pending row is dropped and editing has ended, so only the first value
    // remains, both in the data set and in tCLsh.
    EXPECT_EQ(list->dataSet().recordCount(), 1);
    EXPECT_FALSE(list->dataSet().isEditing());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCLsh")), 1);

    // The same colour on another material is no duplicate.
    auto other = colours(QStringLiteral("M2"));
    EXPECT_TRUE(other->add(QStringLiteral("红")));
}

TEST_F(VariantListTableTest, EditingAndDeletingReachTheBook)
{
    auto list = colours(QStringLiteral("M1"));
    ASSERT_TRUE(list->add(QStringLiteral("红")));
    ASSERT_TRUE(list->add(QStringLiteral("蓝")));
    DataSet &set = list->dataSet();
    // Renames the first row from 红 to 白 through the data set; postPending then writes the change
    // to the book.
    set.setCurrentRow(0);
    set.setText(1, QStringLiteral("白"));
    EXPECT_TRUE(list->postPending());
    // Renaming onto a value the material has is refused; the old value stays.
    set.setCurrentRow(1);
    set.setText(1, QStringLiteral("白"));
    // Renaming the second row 蓝 to 白 would duplicate row one, so posting fails; deleteCurrent then
    // removes that row.
    EXPECT_FALSE(list->postPending());
    set.deleteCurrent();

    // Reopening reads back from the book, so the check sees what was stored rather than the
    // in-memory rows.
    list->open(QStringLiteral("M1"));
    EXPECT_EQ(list->values(), QStringList{QStringLiteral("白")});
}

TEST_F(VariantListTableTest, BlankValueAndReadOnlyListAddNothing)
{
    auto list = colours(QStringLiteral("M1"));
    // Input made only of whitespace counts as blank and is not added.
    EXPECT_FALSE(list->add(QStringLiteral("   ")));
    list->setEditable(false);
    EXPECT_FALSE(list->add(QStringLiteral("红")));
    // Neither call wrote a row, so tCLsh is still empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCLsh")), 0);
}

TEST_F(VariantListTableTest, UsedValuesComeFromProductsAndMaterials)
{
    EXPECT_TRUE(VariantList::UsedValues(*book, VariantDim::Colour).isEmpty());
    // Two materials share 红, yet UsedValues lists it once. tCLsh and tCPsh feed colours, tCLcm
    // feeds sizes, and nothing here feeds models.
    run(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES('M1', '红'), ('M2', '红')"));
    run(QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES('P1', '蓝')"));
    run(QStringLiteral("INSERT INTO tCLcm(clCode, cmCode) VALUES('M1', 'XL')"));
    EXPECT_EQ(VariantList::UsedValues(*book, VariantDim::Colour),
              (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
    EXPECT_EQ(VariantList::UsedValues(*book, VariantDim::Size), QStringList{QStringLiteral("XL")});
    EXPECT_TRUE(VariantList::UsedValues(*book, VariantDim::Model).isEmpty());
}

} // namespace
