#pragma once

#include "registers/variantdim.h"
#include "store/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

// One field of a register's list, declared by the register: how it is kept
// (type and size, from the book's schema) and how it is titled and shown.
struct RegisterField {
    QString name;
    ColType type = ColType::Text;
    int size = 0;        // characters of a text
    QString caption;     // grid title and the key of the stored column width
    QString format = {}; // number pattern ("#", "#.##"); empty: the type's default
};

// A grid column of the list, in the register's own order. The first one is
// the key column: bold title, never hideable.
struct RegisterColumn {
    QString field;
    int width = 64;
};

// A labelled one-line editor of a detail panel.
struct DetailLine {
    QString field;
    QString label;
};

// One variant list of a detail panel (materials, products).
struct VariantPanel {
    VariantDim dim;
    int panelWidth;  // pixels of the panel holding the list
    int columnWidth; // pixels of the value column
    QString hint;    // the grey line under the list
};

// What the detail panel under the list holds. Empty for registers without
// one.
struct RegisterDetail {
    std::vector<DetailLine> lines;      // editors in a labelled column, top down
    QString memoField = {};             // memo editor under the lines or beside the lists
    QString memoLabel = {};             // its label ("备注：", "备  注：")
    std::vector<VariantPanel> variants; // variant lists, left to right
    bool photo = false;                 // the employee's photo column
    int labelWidth = 70;
};

// Everything that tells one register from another: its table and key, its
// rights row, its fields and columns, list statement, help text and detail
// panel. The framework does the rest; a register that needs more overrides
// the window's operations and keeps its own data beside this.
struct RegisterDef {
    QString componentName; // "FrmMDItCL": the kind is derived from it
    QString caption;       // window caption: the section of its layout settings
    QString table;
    QString keyField;  // empty for none
    int tblIndex = -1; // row in the register rights, -1 for none
    bool noDetail = true;
    bool rightsExempt = false; // the process breakdown answers to other rights
    QString listSql;
    QString helpText;
    std::vector<RegisterField> fields; // in the order of the list statement
    std::vector<RegisterColumn> columns;
    RegisterDetail detail;
    // Fields that find a stored row again for an update or a delete; empty
    // means the key field alone.
    QStringList identityFields = {};

    const RegisterField *field(const QString &name) const; // case-insensitive
    int fieldIndex(const QString &name) const;             // -1 when absent
    QStringList identity() const;
    // Codes referred to by many other tables cannot be typed over in the list.
    bool codeLocked() const;
    // Title of a grid column (its field's caption).
    QString columnTitle(int column) const;
    // Fields shown in grid columns.
    QStringList columnFields() const;
};

// The register kind of a window, derived from its component name: "FrmMDIt"
// followed by the table stem ("FrmMDItCP" gives tCP, key cpCode, rights row
// 5). Any other name gives an empty key, no rights row and a detail panel.
struct RegisterKind {
    QString table;
    QString keyField;
    int tblIndex = -1;
    bool noDetail = false;

    static RegisterKind fromComponentName(const QString &name);
};

// The statements that remove the rows depending on a register row, by the
// register's key field, in the order they run; each binds the key once.
QStringList CascadeDeleteStatements(const QString &keyField);

// A field of `table` as the book's schema declares it. Throws StoreError for
// an unknown table or column, so a definition cannot drift from the book.
RegisterField SchemaField(const QString &table, const QString &name, const QString &caption,
                          const QString &format = {});

} // namespace qelvar
