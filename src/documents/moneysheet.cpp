/*
 * Refuses any kind not marked as money, and before saving requires a trader and a typed amount.
 */
#include "documents/moneysheet.h"

#include "documents/sheeterror.h"

namespace qelvar {

MoneySheet::MoneySheet(Book &book, const DocumentKind &kind, QString loginUser, SheetRights rights)
    : DocumentSheet(book, kind, std::move(loginUser), rights)
{
    if (!kind.money)
        throw SheetError(QStringLiteral("%1不是收付款单据。").arg(kind.caption));
}

SaveOutcome MoneySheet::checkBeforeSave(SheetHead &head, const SaveAnswerer &)
{
    if (head.trader.isEmpty())
        throw SheetError(kind().traderLabel + QStringLiteral("不能为空，请选择。"),
                         SheetField::Trader);
    // Only an amount never typed is refused, so zero passes; the message uses the amount caption
    // without its last character.
    if (!head.actMoney)
        throw SheetError(QStringLiteral("请填写%1。").arg(kind().amountCaption().chopped(1)),
                         SheetField::Amount);
    return SaveOutcome::Saved;
}

} // namespace qelvar
