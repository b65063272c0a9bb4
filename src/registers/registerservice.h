#pragma once

#include "registers/registerdef.h"
#include "registers/registerrights.h"
#include "store/storeerror.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariantList>
#include <optional>

namespace qelvar {

class Book;
class DataSet;
struct DataField;

// A new record was saved without its code. The message is the key column's
// title with a fixed suffix; the window keeps the row open on the code cell.
class RegisterKeyMissing : public StoreError {
public:
    using StoreError::StoreError;
};

// A step the user declined or may not take. The framework drops such a step
// without a message, so callers catch this before StoreError.
class RegisterAbandoned : public StoreError {
public:
    RegisterAbandoned() : StoreError(QStringLiteral("操作已放弃")) {}
};

// The register rules on the account book, without a window: reading the
// list, and saving and deleting one record with the rights gate, the stamps,
// the normalisation of every field and the cascades. Records are value lists
// in the order of the definition's fields, typed as DataSet keeps them
// (money as ten-thousandths, booleans as bool, dates as ISO text).
class RegisterService {
public:
    RegisterService(Book &book, RegisterDef def, RegisterContext context);

    Book &book() const { return m_book; }
    const RegisterDef &def() const { return m_def; }
    const RegisterContext &context() const { return m_context; }

    // The fields of the list, for a DataSet.
    QList<DataField> dataFields() const;
    // Runs the list statement into `set` and opens it; its fields are set
    // when they differ from the register's.
    void load(DataSet &set) const;
    // The stored record with this key, in field order.
    std::optional<QVariantList> find(const QString &key) const;

    // The preparation of every saved record: upMan and upTime stamped, then
    // texts cleaned of line breaks and control characters, trimmed and cut
    // to their size (never inside a character), empty date-times now, empty
    // booleans false, empty integers and money 0; other empty fields (memos
    // among them) stay as they are.
    void prepare(QVariantList &values, const QDateTime &now) const;
    static void Normalise(const std::vector<RegisterField> &fields, QVariantList &values,
                          const QDateTime &now);

    // Prepares and stores a new record; `values` comes back as stored.
    // Throws RightsError, RegisterKeyMissing, DuplicateKeyError (in the
    // program's own words, naming the code, and holding "重复") or
    // StoreError.
    void insert(QVariantList &values) const;
    // Prepares and stores a changed record found by the identity fields of
    // `original`. A locked code (materials, products, orders) cannot change.
    void update(const QVariantList &original, QVariantList &values) const;
    // Deletes the record and the rows that depend on it, in one transaction:
    // a failure leaves every row where it was.
    void remove(const QVariantList &values) const;

    bool hasKey() const { return !m_def.keyField.isEmpty(); }
    // The code as a save would store it: cleaned and cut like every key.
    QString storedKey(const QString &typed) const;
    int keyIndex() const { return m_keyIndex; }
    QString keyOf(const QVariantList &values) const;
    // True when a new record holds nothing in any grid column.
    bool isBlank(const QVariantList &values) const;
    // The message of a new record without its code.
    QString keyMissingMessage() const;

private:
    void requireRight(bool granted, const QString &what) const;
    void requireKey(const QVariantList &values) const;
    QVariantList bindValues(const QVariantList &values) const;
    QString identityWhere(QVariantList &binds, const QVariantList &values) const;
    // Runs a statement that writes `values`, with a refusal by a unique
    // index told in the program's own words.
    QSqlQuery write(const QString &sql, const QVariantList &binds,
                    const QVariantList &values) const;

    Book &m_book;
    RegisterDef m_def;
    RegisterContext m_context;
    int m_keyIndex = -1;
};

} // namespace qelvar
