/*
 * Tests SysParams against the book that BookFixture opens. Class captions are read and written per
 * cargo kind code, and the company name is written with blanks, quotes and commas removed. A write
 * needs its second argument to be true: false raises RightsError and a blank caption raises
 * StoreError, and in both cases the stored values stay as they were.
 */
#include "../store/bookfixture.h"

#include "session/rights.h"
#include "session/sysparams.h"
#include "store/storeerror.h"

using namespace qelvar;

namespace {

using SysParamsTest = BookFixture;

} // namespace

TEST_F(SysParamsTest, ClassCaptionsAreWrittenPerCargoKind)
{
    SysParams::WriteClassCaptions(
        *book, true, QStringLiteral("CP"),
        {QStringLiteral("季节"), QStringLiteral("款式"), QStringLiteral("面料")});
    EXPECT_EQ(
        SysParams::ReadClassCaptions(*book, QStringLiteral("CP")),
        (ClassCaptions{QStringLiteral("季节"), QStringLiteral("款式"), QStringLiteral("面料")}));
    // Writing the CP captions leaves the CL ones at the book's default, so captions are kept
    // separately for each kind code.
    EXPECT_EQ(SysParams::ReadClassCaptions(*book, QStringLiteral("CL"))[0],
              QStringLiteral("类别一"));
}

TEST_F(SysParamsTest, AnEmptyCaptionOrAnOrdinaryUserChangesNothing)
{
    const ClassCaptions before = SysParams::ReadClassCaptions(*book, QStringLiteral("CL"));
    EXPECT_THROW(SysParams::WriteClassCaptions(
                     *book, true, QStringLiteral("CL"),
                     {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("c")}),
                 StoreError);
    EXPECT_THROW(SysParams::WriteClassCaptions(
                     *book, false, QStringLiteral("CL"),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
                 RightsError);
    EXPECT_THROW(SysParams::WriteCompanyName(*book, false, QStringLiteral("x")), RightsError);
    EXPECT_EQ(SysParams::ReadClassCaptions(*book, QStringLiteral("CL")), before);
    EXPECT_EQ(SysParams::ReadCompanyName(*book), QStringLiteral("我的公司"));
}

TEST_F(SysParamsTest, CompanyNameIsStoredWithoutBlanksQuotesAndCommas)
{
    EXPECT_EQ(SysParams::WriteCompanyName(*book, true, QStringLiteral(" 新华 服装厂, \"二'厂\" ")),
              QStringLiteral("新华服装厂二厂"));
    EXPECT_EQ(SysParams::ReadCompanyName(*book), QStringLiteral("新华服装厂二厂"));
    // A name made only of stripped characters is stored as the empty string rather than refused.
    EXPECT_EQ(SysParams::WriteCompanyName(*book, true, QStringLiteral(" , ")), QString());
    EXPECT_EQ(SysParams::ReadCompanyName(*book), QString());
}
