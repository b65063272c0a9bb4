/*
 * Checks how RegisterLayout stores a register window's column widths, hidden flags and checkbox
 * options in an INI file, keyed by the window caption. Each test writes through one side and reads
 * through the other, either RegisterLayout or the raw IniRead and IniWrite helpers, so both the
 * stored form and the round trip are pinned down. Columns are matched by name, so a column the
 * window declares under a new name keeps its declared layout.
 */
#include "registers/registerlayout.h"
#include "store/inifile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvar;

namespace {

class RegisterLayoutTest : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, so the INI file starts absent and nothing
    // carries over between tests.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("测试账册.ini"));
    // The caption prefixes the INI sections: widths go under the caption plus COLW and options
    // under the caption plus OPBOX, as the raw reads below expect.
    const QString caption = QStringLiteral("登记材料");
};

TEST_F(RegisterLayoutTest, HiddenColumnComesBackHiddenWithItsWidth)
{
    std::vector<ColumnLayout> saved{{QStringLiteral("材料"), 100, false},
                                    {QStringLiteral("计量单位"), 80, true},
                                    {QStringLiteral("类别一"), 45, false}};
    RegisterLayout::SaveColWidths(ini, caption, saved);
    // A hidden column is stored as its width negated, so 80 wide and hidden is written as -80 and
    // one integer carries both facts.
    EXPECT_EQ(IniReadInteger(ini, QStringLiteral("登记材料COLW"), QStringLiteral("计量单位"), 0),
              -80);

    // As declared by the window; the class caption has changed since.
    std::vector<ColumnLayout> loaded{{QStringLiteral("材料"), 60, true},
                                     {QStringLiteral("计量单位"), 60, false},
                                     {QStringLiteral("面料"), 60, false},
                                     {QStringLiteral("备注"), 70, false}};
    RegisterLayout::LoadColWidths(ini, caption, loaded);
    EXPECT_EQ(loaded[0].width, 100);
    EXPECT_FALSE(loaded[0].hidden);
    EXPECT_EQ(loaded[1].width, 80);
    EXPECT_TRUE(loaded[1].hidden);
    // A renamed column and one never stored keep their declared layout.
    EXPECT_EQ(loaded[2].width, 60);
    EXPECT_EQ(loaded[3].width, 70);
}

TEST_F(RegisterLayoutTest, ZeroWidthLeavesTheColumnAsDeclared)
{
    // Zero has no sign to carry the hidden flag, so a stored zero is treated as no layout and the
    // declared 100, not hidden, stays.
    IniWriteInteger(ini, QStringLiteral("登记材料COLW"), QStringLiteral("材料"), 0);
    std::vector<ColumnLayout> loaded{{QStringLiteral("材料"), 100, false}};
    RegisterLayout::LoadColWidths(ini, caption, loaded);
    EXPECT_EQ(loaded[0].width, 100);
    EXPECT_FALSE(loaded[0].hidden);
}

TEST_F(RegisterLayoutTest, OptionsAreStoredPerWindowAndMissingReadsUnchecked)
{
    EXPECT_FALSE(RegisterLayout::LoadOption(ini, caption, QStringLiteral("DeleteNoConfirm")));
    RegisterLayout::SaveOption(ini, caption, QStringLiteral("DeleteNoConfirm"), true);
    EXPECT_TRUE(RegisterLayout::LoadOption(ini, caption, QStringLiteral("DeleteNoConfirm")));
    EXPECT_TRUE(IniReadBool(ini, QStringLiteral("登记材料OPBOX"), QStringLiteral("DeleteNoConfirm"),
                            false));
    // Options are read per caption, so another window's section still reads unchecked.
    EXPECT_FALSE(RegisterLayout::LoadOption(ini, QStringLiteral("登记仓库"),
                                            QStringLiteral("DeleteNoConfirm")));
}

} // namespace
