#pragma once

#include "exchange/datafield.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace qelvar {

class Book;
class DataSet;

// What a caller knows about result columns that the engine cannot tell: a
// SUM over money is a plain integer to SQLite, but ten-thousandths to us.
// Keyed by result column name; what a hint leaves empty stays as found.
struct FieldHint {
    std::optional<ColType> type = std::nullopt;
    int size = 0;
    QString caption = {};
    QString displayFormat = {};
};
using FieldHints = QHash<QString, FieldHint>;

// Runs one statement with bound values and returns its rows as an open
// DataSet. Field types come from the declared types of the columns the
// statement reads (a view's or table's money stays money), then from the
// hints, and for computed columns from the values themselves.
std::unique_ptr<DataSet> OpenQueryDataSet(Book &book, const QString &sql,
                                          const QVariantList &binds = {},
                                          const FieldHints &hints = {});

// The same for a statement that must only read: exactly one SELECT (or WITH
// or VALUES) statement that changes nothing, else StoreError. The data set
// is read-only. This is what ExportSqlToFile and `qelvar-cli export` run.
std::unique_ptr<DataSet> OpenReadOnlyQuery(Book &book, const QString &sql,
                                           const QVariantList &binds = {},
                                           const FieldHints &hints = {});

// The field type a declared column type stands for ("CURRENCY",
// "DECIMAL(13,4)", "VARCHAR(20)" ...); false when the declaration is not one
// the account book uses.
bool FieldFromDeclaredType(const QString &declared, DataField &field);

} // namespace qelvar
