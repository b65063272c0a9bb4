#pragma once

#include "../store/bookfixture.h"
#include "registers/registercatalog.h"
#include "registers/registertable.h"

#include <memory>

// A fresh book and a register list on it, for a user with the given rights.
class RegisterFixture : public BookFixture {
protected:
    std::unique_ptr<qelvar::RegisterTable>
    openTable(const qelvar::RegisterDef &def,
              const qelvar::RegisterRights &rights = qelvar::RegisterRights::all(),
              const QString &user = QStringLiteral("张会计"))
    {
        auto table = std::make_unique<qelvar::RegisterTable>(*book, def,
                                                             qelvar::RegisterContext{user, rights});
        table->open();
        return table;
    }

    static qelvar::RegisterDef materials()
    {
        return qelvar::RegisterCatalog::materials(
            {QStringLiteral("类别一"), QStringLiteral("类别二"), QStringLiteral("类别三")});
    }

    // Field index by name, failing loudly on a typo.
    static int col(const qelvar::RegisterTable &table, const char *name)
    {
        const int i = table.def().fieldIndex(QLatin1String(name));
        EXPECT_GE(i, 0) << name;
        return i;
    }

    // Adds one row through the list as a clerk would.
    static void addRow(qelvar::RegisterTable &table,
                       std::initializer_list<std::pair<const char *, QString>> values)
    {
        ASSERT_TRUE(table.append());
        for (const auto &[name, text] : values)
            ASSERT_TRUE(table.setText(col(table, name), text)) << name;
        ASSERT_EQ(table.post(), qelvar::RegisterTable::PostResult::Saved)
            << table.lastMessage().toStdString();
    }
};
