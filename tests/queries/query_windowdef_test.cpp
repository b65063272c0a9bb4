#include "queries/querywindowdef.h"

#include <gtest/gtest.h>

using namespace qelvar;

// The general help speaks only of what the window offers: no dates in the
// progress windows, no grouping in the owed balances, the article box only
// where there is one.
TEST(QueryWindowDefTest, GeneralHelpNamesOnlyWhatTheWindowHas)
{
    ASSERT_EQ(QueryWindowDefs().size(), 16u);
    for (const QueryWindowDef &def : QueryWindowDefs()) {
        SCOPED_TRACE(def.className.toStdString());
        const QString help = GeneralQueryHelp(def);
        EXPECT_EQ(help.contains(QStringLiteral("物品栏")), def.hasArticleFilter());
        EXPECT_EQ(help.contains(QStringLiteral("日期")), def.family != QueryFamily::Progress);
        EXPECT_EQ(help.contains(QStringLiteral("分组")), def.family != QueryFamily::OwedBalance);
        EXPECT_TRUE(help.contains(QStringLiteral("打印或导出")));
    }
}
