/*
 * Builds the WHERE part of a query window's statement from a request, as SQL text with bound
 * values. ForRequest validates the request against the window's definition and adds the date,
 * checked, code and article conditions by family. Every add method joins its piece to the stored
 * part, and whereText renders the part with a leading WHERE, or nothing when it is empty.
 */
#include "queries/querycondition.h"

#include "queries/articlefilter.h"
#include "queries/queryerror.h"
#include "queries/querywindowdef.h"

namespace qelvar {

namespace {

void requireDate(const QDate &date, const char *what)
{
    // An invalid date throws with the name of the missing box.
    if (!date.isValid())
        throw QueryError(QStringLiteral("请选择%1。").arg(QString::fromUtf8(what)));
}

// A chosen code needs a list of that field in the window.
void addListCode(QueryCondition &c, const QueryList &list, const QString &value,
                 const QString &what)
{
    // An empty value adds nothing; a value without a list of that field in the window throws
    // instead of being dropped silently.
    if (value.isEmpty())
        return;
    if (list.isEmpty())
        throw QueryError(QStringLiteral("该查询没有“%1”条件。").arg(what));
    c.addCode(list.field, value);
}

} // namespace

// Dates bind as ISO text, e.g. 2024-03-05 becomes "2024-03-05", so they compare by string order.
QString DateBind(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QueryCondition QueryCondition::ForRequest(const QueryWindowDef &def, const QueryRequest &r)
{
    QueryCondition c;
    // Requests the window cannot serve are refused before any condition is built.
    if (r.checked == CheckedState::Unchecked && !def.offersUnchecked())
        throw QueryError(QStringLiteral("“%1”只能查询全部单据或已审核的单据。").arg(def.caption));
    if (!r.article.trimmed().isEmpty() && !def.hasArticleFilter())
        throw QueryError(QStringLiteral("该查询没有“物品”条件。"));

    switch (def.family) {
    case QueryFamily::CargoSummary:
    case QueryFamily::MoneySummary:
        requireDate(r.from, "开始日期");
        requireDate(r.to, "截止日期");
        // BETWEEN includes both ends, so from and to are counted whole.
        c.addDateRange(r.from, r.to);
        c.addChecked(r.checked);
        break;
    case QueryFamily::StockBalance:
    case QueryFamily::OwedBalance:
        requireDate(r.date, "截止日期");
        // A balance counts every movement up to and including its date.
        c.addUntil(r.date);
        c.addChecked(r.checked);
        break;
    case QueryFamily::Progress:
        // Without an order only the running ones; a chosen order counts
        // whatever its stopped flag says.
        if (r.order.isEmpty())
            c.add({QStringLiteral("((stopp = 0) OR (stopp IS NULL))")});
        else
            c.addCode(QStringLiteral("ddCode"), r.order);
        // A product needs the window's product list; the cargo field then takes the code, and an
        // empty product adds nothing.
        if (!r.product.isEmpty() && def.productList.isEmpty())
            throw QueryError(QStringLiteral("该查询没有“产品”条件。"));
        c.addCode(def.cargoField, r.product);
        // Progress queries return here, so stock, trader and person are refused instead of being
        // joined by the list codes below.
        if (!r.stock.isEmpty() || !r.trader.isEmpty() || !r.person.isEmpty())
            throw QueryError(QStringLiteral("生产进度只能按订单和产品查询。"));
        return c;
    }

    addListCode(c, def.stockList, r.stock, QStringLiteral("仓库"));
    addListCode(c, def.traderList, r.trader, QStringLiteral("往来单位"));
    addListCode(c, def.orderList, r.order, QStringLiteral("订单"));
    addListCode(c, def.personList, r.person, QStringLiteral("负责人"));
    // Outside progress queries no window filters by product, so any product is an error.
    if (!r.product.isEmpty())
        throw QueryError(QStringLiteral("该查询没有“产品”条件。"));
    if (def.hasArticleFilter())
        c.addArticle(r.article, def.cargoField, def.nameField);
    return c;
}

void QueryCondition::addDateRange(const QDate &from, const QDate &to)
{
    m_part.andWith({QStringLiteral("(dateD BETWEEN ? AND ?)"), {DateBind(from), DateBind(to)}});
}

void QueryCondition::addUntil(const QDate &date)
{
    m_part.andWith({QStringLiteral("(dateD <= ?)"), {DateBind(date)}});
}

void QueryCondition::addBefore(const QDate &date)
{
    m_part.andWith({QStringLiteral("(dateD < ?)"), {DateBind(date)}});
}

void QueryCondition::addSince(const QDate &date)
{
    m_part.andWith({QStringLiteral("(dateD >= ?)"), {DateBind(date)}});
}

void QueryCondition::addChecked(CheckedState state)
{
    // All adds nothing and leaves every document in.
    if (state == CheckedState::Checked)
        m_part.andWith({QStringLiteral("(checkk <> 0)")});
    else if (state == CheckedState::Unchecked)
        m_part.andWith({QStringLiteral("(checkk = 0)")});
}

void QueryCondition::addCode(const QString &field, const QString &value)
{
    // An empty code means "any" and adds nothing.
    if (value.isEmpty())
        return;
    m_part.andWith({QStringLiteral("(%1 = ?)").arg(field), {value}});
}

void QueryCondition::addArticle(const QString &typed, const QString &articleField,
                                const QString &nameField)
{
    m_part.andWith(ArticleFilter(typed).condition(articleField, nameField));
}

QString QueryCondition::whereText() const
{
    // An empty part renders as empty text, so a caller can always append whereText to its FROM
    // clause.
    return m_part.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_part.text;
}

} // namespace qelvar
