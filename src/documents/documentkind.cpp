/*
 * Defines the nine document kinds and the pick lists that supply codes for their fields.
 * buildKinds runs once, on the first DocumentKinds call. Through cargo() or money(), it derives
 * table names, captions and column names from each kind's four-letter code. Lookups search that
 * static vector, so the returned pointers and references stay valid for the whole program.
 * PickList builds the SQL that lists choices and the SQL that checks whether a typed code is one
 * of them.
 */
#include "documents/documentkind.h"

#include "documents/sheeterror.h"

#include <QRegularExpression>

namespace qelvar {

QString PickList::listSql() const
{
    // Example: for workshops this gives "SELECT DISTINCT cjCode FROM quListCJ ORDER BY cjCode".
    QString sql = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) +
                  column + QStringLiteral(" FROM ") + source;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql + QStringLiteral(" ORDER BY ") + column;
}

QString PickList::containsSql() const
{
    // Example: for customers this gives "SELECT 1 FROM tKH WHERE khCode=? AND ((stopp=0) OR (stopp
    // IS NULL))". The brackets keep the OR inside the filter.
    QString sql = QStringLiteral("SELECT 1 FROM ") + source + QStringLiteral(" WHERE ") + column +
                  QStringLiteral("=?");
    if (!where.isEmpty())
        sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
    return sql;
}

namespace {

// A row counts as open when stopp is zero or NULL.
const QString kOpen = QStringLiteral("(stopp=0) OR (stopp IS NULL)");

PickList materialStores()
{
    // Material and product stores share tCK and are told apart by isMatt.
    return {QStringLiteral("ckCode"), QStringLiteral("tCK"), QStringLiteral("isMatt<>0")};
}
PickList productStores()
{
    return {QStringLiteral("ckCode"), QStringLiteral("tCK"), QStringLiteral("isMatt=0")};
}
PickList suppliers()
{
    return {QStringLiteral("csCode"), QStringLiteral("tCS"), kOpen};
}
PickList customers()
{
    return {QStringLiteral("khCode"), QStringLiteral("tKH"), kOpen};
}
PickList workshops()
{
    // The fourth field turns on DISTINCT in the list query.
    return {QStringLiteral("cjCode"), QStringLiteral("quListCJ"), QString(), true};
}
PickList departments()
{
    return {QStringLiteral("bmCode"), QStringLiteral("quListBM"), QString(), true};
}
PickList materials()
{
    return {QStringLiteral("clCode"), QStringLiteral("tCL"), QString()};
}
PickList products()
{
    return {QStringLiteral("cpCode"), QStringLiteral("tCP"), QString()};
}

// For example, code CLRK gives table dCLRK, lines dCLRKmx, search source qCLRK and caption 材料入库单.
// Codes starting with CL are material kinds, which use clCode, amt and the tCL list. The rest use
// cpCode, qty and tCP.
DocumentKind cargo(int index, const char *code, const char *name, const char *stockLabel,
                   const char *traderLabel, const char *description, PickList stock,
                   PickList trader)
{
    DocumentKind k;
    k.index = index;
    k.code = QString::fromLatin1(code);
    k.table = QLatin1Char('d') + k.code;
    k.bodyTable = k.table + QStringLiteral("mx");
    k.name = QString::fromUtf8(name);
    k.caption = k.name + QStringLiteral("单");
    k.stockLabel = QString::fromUtf8(stockLabel);
    k.traderLabel = QString::fromUtf8(traderLabel);
    k.description = QString::fromUtf8(description);
    k.searchSource = QLatin1Char('q') + k.code;
    k.material = k.code.startsWith(QLatin1String("CL"));
    k.cargoField = k.material ? QStringLiteral("clCode") : QStringLiteral("cpCode");
    k.qtyField = k.material ? QStringLiteral("amt") : QStringLiteral("qty");
    k.articleCaption = k.material ? QStringLiteral("材料") : QStringLiteral("产品");
    k.stockList = std::move(stock);
    k.traderList = std::move(trader);
    k.articleList = k.material ? materials() : products();
    return k;
}

DocumentKind money(int index, const char *code, const char *name, const char *caption,
                   const char *label, const char *description, PickList trader)
{
    // A money kind has no body table and no article list. Its one label serves as both the stock
    // and the trader label, its search source is its own head table, and its caption is given, not
    // derived.
    DocumentKind k;
    k.index = index;
    k.code = QString::fromLatin1(code);
    k.table = QLatin1Char('d') + k.code;
    k.name = QString::fromUtf8(name);
    k.caption = QString::fromUtf8(caption);
    k.stockLabel = QString::fromUtf8(label);
    k.traderLabel = k.stockLabel;
    k.description = QString::fromUtf8(description);
    k.searchSource = k.table;
    k.money = true;
    k.traderList = std::move(trader);
    return k;
}

std::vector<DocumentKind> buildKinds()
{
    std::vector<DocumentKind> kinds;
    // Each kind's index is its position in this vector, 0 to 8.
    kinds.push_back(
        cargo(0, "CLRK", "材料入库", "进料库", "厂  商",
              "材料入库单。材料采购入库必须在此记录。本单增加材料库存，增加厂商账户应付。\r"
              "如果需要正确统计“材料进度”，那么，必须正确填写订单。如一笔进货分属不同订单，"
              "则请拆为几张单据。",
              materialStores(), suppliers()));
    kinds.push_back(cargo(1, "CLDB", "材料调拨", "调出库", "调入库",
                          "材料调拨单。材料转移调拨在此记录。本单只影响具体仓库库存，"
                          "但不增减总库存。",
                          materialStores(), materialStores()));
    kinds.push_back(cargo(2, "CLTC", "材料投产", "出料库", "生产车间",
                          "材料投产单。材料出库投入生产必须在此记录。本单减少材料库存。",
                          materialStores(), workshops()));
    kinds.push_back(cargo(3, "CPTC", "产品投产", "生产部门", "生产车间",
                          "产品投产单。本单增加车间半成品库存。", departments(), workshops()));
    kinds.push_back(cargo(4, "CPRK", "产品入库", "验收库", "生产车间",
                          "产品入库单。本单减少车间半成品库存，同时增加成品库存。", productStores(),
                          workshops()));
    kinds.push_back(cargo(5, "CPDB", "产品调拨", "调出库", "调入库",
                          "成品调拨单。成品转移调拨在此记录。本单只影响具体仓库库存，"
                          "但不增减总库存。",
                          productStores(), productStores()));
    kinds.push_back(cargo(6, "CPJH", "产品交货", "出货库", "客  户",
                          "产品交货单。本单减少成品库存，同时增加客户账户应收。", productStores(),
                          customers()));
    kinds.push_back(money(7, "HKZF", "货款支付", "付款单", "厂  商",
                          "付款单，特指与原料供应厂商的付款录单。本单减少厂商账户应付。",
                          suppliers()));
    kinds.push_back(money(8, "HKSQ", "货款收取", "收款单", "客  户",
                          "收款单，特指针对客户的收款记录。本单减少客户账户应收。", customers()));
    return kinds;
}

} // namespace

QString DocumentKind::stockCaption() const
{
    return stockLabel + QStringLiteral("：");
}

QString DocumentKind::traderCaption() const
{
    return traderLabel + QStringLiteral("：");
}

QString DocumentKind::amountCaption() const
{
    // Example: 付款单 gives 付款额：, and 材料入库单 gives 材料额：.
    return caption.left(2) + QStringLiteral("额：");
}

QString DocumentKind::formatNumber(qint64 sheetID) const
{
    // Example: CLRK with key 42 gives CLRK-00000042. Numbers longer than eight digits are not cut.
    return code + QLatin1Char('-') + QStringLiteral("%1").arg(sheetID, 8, 10, QLatin1Char('0'));
}

QString DocumentKind::variantTable(const QString &dimension) const
{
    return (material ? QStringLiteral("tCL") : QStringLiteral("tCP")) + dimension;
}

const std::vector<DocumentKind> &DocumentKinds()
{
    // Built once, on the first call. C++ makes this initialisation safe across threads.
    static const std::vector<DocumentKind> kinds = buildKinds();
    return kinds;
}

const DocumentKind *FindDocumentKind(const QString &codeOrTable)
{
    // Takes a code or a table name, in any case: " dclrk " becomes DCLRK, then CLRK. Only
    // five-character text that starts with D loses its first letter.
    QString code = codeOrTable.trimmed().toUpper();
    if (code.size() == 5 && code.startsWith(QLatin1Char('D')))
        code = code.mid(1);
    for (const DocumentKind &k : DocumentKinds())
        if (k.code == code)
            return &k;
    return nullptr;
}

const DocumentKind &DocumentKindOf(const QString &codeOrTable)
{
    const DocumentKind *kind = FindDocumentKind(codeOrTable);
    if (!kind)
        throw SheetError(QStringLiteral("未知的单据类别：%1").arg(codeOrTable));
    return *kind;
}

qint64 ParseSheetNumber(const DocumentKind &kind, const QString &text)
{
    // Accepts an optional four-letter prefix, which must be this kind's code, then leading zeros
    // and up to 12 digits. For CLRK, "clrk-00000042" gives 42. Anything else gives 0.
    static const QRegularExpression pattern(QStringLiteral("^(?:([A-Za-z]{4})-)?0*(\\d{1,12})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    if (m.hasCaptured(1) && m.captured(1).toUpper() != kind.code)
        return 0;
    return m.captured(2).toLongLong();
}

const PickList &OrderPickList()
{
    // Orders and employees use the same open filter as suppliers and customers.
    static const PickList list{QStringLiteral("ddCode"), QStringLiteral("tDD"), kOpen};
    return list;
}

const PickList &EmployeePickList()
{
    static const PickList list{QStringLiteral("ygCode"), QStringLiteral("tYG"), kOpen};
    return list;
}

} // namespace qelvar
