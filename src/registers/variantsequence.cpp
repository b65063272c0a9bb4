/*
 * Reads and rewrites one article's values of a dimension with SQL built from the templates below,
 * whose table and column names come from the VariantList for the article kind. replace() checks
 * every list first, outside any transaction. Only then does it delete and reinsert each list
 * inside one Transaction, together with the register-row stamp, so values() reads the lists back
 * in insertion order.
 */
#include "registers/variantsequence.h"

#include "registers/rowstamp.h"
#include "registers/ruleerror.h"
#include "store/book.h"

#include <QSet>

namespace qelvar {

namespace {
// %1 the variant table, %2 the article key, %3 the value column.
const QString kValuesInEntryOrder = QStringLiteral("SELECT %3 FROM %1 WHERE %2 = ? ORDER BY rowid");
const QString kDeleteAll = QStringLiteral("DELETE FROM %1 WHERE %2 = ?");
const QString kInsert = QStringLiteral("INSERT INTO %1(%2, %3) VALUES(?, ?)");
} // namespace

VariantSequence::VariantSequence(Book &book, ArticleKind kind, QString user)
    : m_book(book), m_list(book, kind, user), m_user(std::move(user))
{
}

// The rows come back in rowid order, which is the order replace() inserted them; an article with
// no rows gives an empty list.
QStringList VariantSequence::values(const QString &code, VariantDim dim) const
{
    QStringList out;
    QSqlQuery q = m_book.exec(
        kValuesInEntryOrder.arg(m_list.table(dim), m_list.codeColumn(), DimCodeColumn(dim)),
        {code});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void VariantSequence::replace(const QString &code,
                              const std::vector<std::pair<VariantDim, QStringList>> &lists)
{
    m_list.requireArticle(code);
    std::vector<std::pair<VariantDim, QStringList>> wanted;
    for (const auto &[dim, values] : lists) {
        QStringList kept;
        QSet<QString> seen;
        for (const QString &value : values) {
            const QString cut = VariantList::CutValue(value);
            // Blankness is judged on the trimmed value, but a value that is kept keeps its
            // surrounding spaces.
            if (cut.trimmed().isEmpty())
                continue;
            // Duplicates are compared after cutting, so two values that agree once cut count as
            // one; the throw comes before the Transaction, so nothing has been written.
            if (seen.contains(cut))
                throw RuleError(VariantList::DuplicateMessage() + QStringLiteral("（%1）").arg(cut),
                                DimCodeColumn(dim));
            seen.insert(cut);
            kept << cut;
        }
        wanted.emplace_back(dim, kept);
    }
    Transaction tx(m_book);
    for (const auto &[dim, values] : wanted) {
        // Written afresh so that the registration order is the order given.
        m_book.exec(kDeleteAll.arg(m_list.table(dim), m_list.codeColumn()), {code});
        for (const QString &value : values)
            m_book.exec(kInsert.arg(m_list.table(dim), m_list.codeColumn(), DimCodeColumn(dim)),
                        {code, value});
    }
    StampRegisterRow(m_book, m_list.registerTable(), m_list.codeColumn(), code, m_user);
    tx.commit();
}

} // namespace qelvar
