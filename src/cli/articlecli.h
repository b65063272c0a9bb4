#pragma once

// Small pieces shared by the product, material and order commands.

#include "registers/variantdim.h"
#include "store/decimal4.h"

#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

namespace qelvar {
class Book;
}

namespace qelvar::cli {

// "参数错误：…" and exit code 2.
int ArticleBadArguments(QTextStream &err, const QString &usage);
// A message on one line, for stderr.
QString ArticleOneLine(const QString &text);
QString ArticleCsvField(const QString &text);
QString ArticleCsvLine(const QStringList &fields);

// Opens the book for a command; the tool does not join the session list.
std::unique_ptr<Book> OpenArticleBook(const QString &file);
// Throws RightsError unless `user` holds `flag` (a Rights::InfoFlag) in the
// register window `win` (an InfoWin), and StoreError when `user` is no user
// of the book.
void RequireRegisterRight(Book &book, const QString &user, int win, int flag);

// "红,蓝" (also with the Chinese comma) → values, blanks around each removed.
QStringList SplitValueList(const QString &text);
// A four-place amount as typed on the command line.
std::optional<Decimal4> ParseAmount(const QString &text);
// --colour / --size / --model (also --colours, --sizes, --models).
std::optional<VariantDim> DimOption(const QString &option);

// Takes "--user NAME" (before "--", which ends the options) out of the
// arguments; "管理员" when absent.
QString TakeUserOption(QStringList &args);

} // namespace qelvar::cli

namespace qelvar::cli {

// "product variants" and "material variants": FILE CODE [--colours A,B]
// [--sizes …] [--models …] [--user NAME]; prints the lists afterwards.
int RunArticleVariants(bool material, QStringList args, QTextStream &out, QTextStream &err);

} // namespace qelvar::cli
