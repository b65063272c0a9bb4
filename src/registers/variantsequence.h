#pragma once

#include "registers/variantlist.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace qelvar {

class Book;

// One article's values of a dimension in the order they were registered --
// the order of the rows and columns of the quantity table, so that sizes
// S, M, L stay in that order instead of sorting to L, M, S -- and the
// replacement of a whole list in one step (the command line's --colours).
class VariantSequence {
public:
    VariantSequence(Book &book, ArticleKind kind, QString user);

    QStringList values(const QString &code, VariantDim dim) const;
    // Makes each list given exactly its values (cut to 10 characters,
    // blanks skipped), in their order, all in one transaction. A value given
    // twice throws "禁止重复登记！" and nothing changes.
    void replace(const QString &code, const std::vector<std::pair<VariantDim, QStringList>> &lists);

private:
    Book &m_book;
    VariantList m_list;
    QString m_user;
};

} // namespace qelvar
