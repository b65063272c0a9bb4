/*
 * Reads and changes one material's or product's value tables, one per dimension, with table and
 * key names chosen from the article kind. add, rename and remove each run their statement and
 * stamp the article's register row inside one transaction. They commit only when both succeed.
 * Values go through CleanLineText and are cut to kValueLength characters before saving. A
 * duplicate-key failure becomes a RuleError naming the dimension's code column.
 */
#include "registers/variantlist.h"

#include "store/textfit.h"

#include "registers/rowstamp.h"
#include "registers/ruleerror.h"
#include "store/book.h"

#include <QSqlQuery>

namespace qelvar {

VariantList::VariantList(Book &book, ArticleKind kind, QString user)
    : m_book(book), m_kind(kind), m_user(std::move(user))
{
}

QString VariantList::registerTable() const
{
    return m_kind == ArticleKind::Material ? QStringLiteral("tCL") : QStringLiteral("tCP");
}

QString VariantList::table(VariantDim dim) const
{
    // For example, a material with Size gives tCL + cm = tCLcm.
    return registerTable() + DimSuffix(dim);
}

QString VariantList::codeColumn() const
{
    return m_kind == ArticleKind::Material ? QStringLiteral("clCode") : QStringLiteral("cpCode");
}

QString VariantList::CutValue(const QString &value)
{
    return CutText(CleanLineText(value), kValueLength);
}

QString VariantList::DuplicateMessage()
{
    return QStringLiteral("禁止重复登记！");
}

void VariantList::requireArticle(const QString &code) const
{
    const QString sql =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(registerTable(), codeColumn());
    // An empty code is refused without running the lookup.
    if (code.isEmpty() || !RecordExists(sql, m_book, {code}))
        throw RuleError(QStringLiteral("%1“%2”尚未登记！")
                            .arg(m_kind == ArticleKind::Material ? QStringLiteral("材料")
                                                                 : QStringLiteral("产品"),
                                 code));
}

QStringList VariantList::values(const QString &code, VariantDim dim) const
{
    QStringList out;
    QSqlQuery q = m_book.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                  .arg(DimCodeColumn(dim), table(dim), codeColumn()),
                              {code});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString VariantList::checkedValue(const QString &value) const
{
    const QString cut = CutValue(value);
    // The blank check is made on a trimmed copy, so input that is only spaces is refused. The
    // value saved is the untrimmed cut text.
    if (cut.trimmed().isEmpty())
        throw RuleError(QStringLiteral("请填写要登记的值"));
    return cut;
}

void VariantList::stamp(const QString &code) const
{
    StampRegisterRow(m_book, registerTable(), codeColumn(), code, m_user);
}

QString VariantList::add(const QString &code, VariantDim dim, const QString &value) const
{
    const QString cut = checkedValue(value);
    // The insert and the stamp share this transaction; commit is reached only when neither threw.
    Transaction tx(m_book);
    try {
        m_book.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                        .arg(table(dim), codeColumn(), DimCodeColumn(dim)),
                    {code, cut});
    } catch (const DuplicateKeyError &) {
        throw RuleError(DuplicateMessage(), DimCodeColumn(dim));
    }
    stamp(code);
    tx.commit();
    return cut;
}

QString VariantList::rename(const QString &code, VariantDim dim, const QString &oldValue,
                            const QString &newValue) const
{
    const QString cut = checkedValue(newValue);
    // A value that is unchanged after cutting returns at once, without touching the book or
    // refreshing the stamp.
    if (cut == oldValue)
        return cut;
    Transaction tx(m_book);
    try {
        // The old value in the WHERE clause picks the one row being renamed. The number of rows
        // changed is not checked, so the stamp is written even if oldValue matched nothing.
        m_book.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?")
                        .arg(table(dim), DimCodeColumn(dim), codeColumn()),
                    {cut, code, oldValue});
    } catch (const DuplicateKeyError &) {
        throw RuleError(DuplicateMessage(), DimCodeColumn(dim));
    }
    stamp(code);
    tx.commit();
    return cut;
}

void VariantList::remove(const QString &code, VariantDim dim, const QString &value) const
{
    Transaction tx(m_book);
    // The value is matched as given, without CutValue, so it must be the text as stored.
    m_book.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                    .arg(table(dim), codeColumn(), DimCodeColumn(dim)),
                {code, value});
    stamp(code);
    tx.commit();
}

QStringList VariantList::UsedValues(Book &book, VariantDim dim)
{
    QStringList out;
    // Colour reads quListSH, for example. DISTINCT merges a value that several articles share into
    // one entry.
    QSqlQuery q = book.exec(QStringLiteral("SELECT DISTINCT csmer FROM quList%1 ORDER BY csmer")
                                .arg(DimSuffix(dim).toUpper()));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace qelvar
