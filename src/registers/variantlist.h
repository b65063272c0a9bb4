#pragma once

#include "registers/variantdim.h"

#include <QString>
#include <QStringList>

namespace qelvar {

class Book;

// Whose variants: a material (tCLsh, tCLcm, tCLxh) or a product (tCPsh ...).
enum class ArticleKind { Material, Product };

// The colours, sizes and models one material or product comes in, in the
// book. A value is cut to its first 10 characters before it is saved; one the
// article already has is refused with "禁止重复登记！". Every change is
// stamped on the article's register row (who last touched it, and when).
class VariantList {
public:
    static constexpr int kValueLength = 10;

    VariantList(Book &book, ArticleKind kind, QString user);

    ArticleKind kind() const { return m_kind; }
    // tCLsh, tCPxh ...
    QString table(VariantDim dim) const;
    // clCode / cpCode
    QString codeColumn() const;
    // tCL / tCP
    QString registerTable() const;

    // Throws RuleError when no article with this code is registered.
    void requireArticle(const QString &code) const;
    // The article's values of one dimension, in value order.
    QStringList values(const QString &code, VariantDim dim) const;

    // Each returns the value as stored (cut). Throw RuleError with
    // "禁止重复登记！" for a value the article already has, and for an empty
    // value (an empty value would read as a dimension the article has).
    QString add(const QString &code, VariantDim dim, const QString &value) const;
    QString rename(const QString &code, VariantDim dim, const QString &oldValue,
                   const QString &newValue) const;
    void remove(const QString &code, VariantDim dim, const QString &value) const;

    static QString CutValue(const QString &value);
    static QString DuplicateMessage();
    // Every value of the dimension registered for any product or material,
    // for the value picker.
    static QStringList UsedValues(Book &book, VariantDim dim);

private:
    QString checkedValue(const QString &value) const;
    void stamp(const QString &code) const;

    Book &m_book;
    ArticleKind m_kind;
    QString m_user;
};

} // namespace qelvar
