#pragma once

// Small builders shared by the register definitions, so every register is
// described the same way.

#include "registers/registerdef.h"

#include <initializer_list>
#include <utility>

namespace qelvar::regdef {

inline RegisterDef base(const char *component, const char *caption)
{
    RegisterDef def;
    def.componentName = QLatin1String(component);
    def.caption = QString::fromUtf8(caption);
    const RegisterKind kind = RegisterKind::fromComponentName(def.componentName);
    def.table = kind.table;
    def.keyField = kind.keyField;
    def.tblIndex = kind.tblIndex;
    def.noDetail = kind.noDetail;
    return def;
}

inline void addField(RegisterDef &def, const char *name, const char *caption,
                     const char *format = "")
{
    def.fields.push_back(SchemaField(def.table, QLatin1String(name), QString::fromUtf8(caption),
                                     QLatin1String(format)));
}

// upMan and upTime close every list; they show only in the status bar.
inline void addStamps(RegisterDef &def)
{
    addField(def, "upMan", "登记人");
    addField(def, "upTime", "登记时间");
}

inline void addColumns(RegisterDef &def,
                       std::initializer_list<std::pair<const char *, int>> columns)
{
    for (const auto &[field, width] : columns)
        def.columns.push_back(RegisterColumn{QLatin1String(field), width});
}

} // namespace qelvar::regdef
