/*
 * Builds the fixed table of query window definitions once and serves lookups and help text from
 * it. Five small builders each fill a QueryWindowDef for one family from a short kind code. From
 * that code, and from whether it denotes material, they derive the class name, view name, cargo,
 * quantity and name fields, and the captions. buildDefs calls them in one fixed order with the
 * condition-list statements defined at the top. QueryWindowDefs keeps the result in a
 * function-local static, so the pointers FindQueryWindow returns stay valid for the program's
 * life.
 */
#include "queries/querywindowdef.h"

#include "session/winkeys.h"

namespace qelvar {

namespace {

// The condition lists, by the register or stored query they come from.
const QString kMaterialStores = QStringLiteral(
    "SELECT ckCode FROM tCK WHERE (isMatt<>0) AND (isMatt IS NOT NULL) ORDER BY ckCode");
// The complement of kMaterialStores: a store whose isMatt is NULL is listed among the product
// stores, never among the material ones.
const QString kProductStores =
    QStringLiteral("SELECT ckCode FROM tCK WHERE (isMatt=0) OR (isMatt IS NULL) ORDER BY ckCode");
// A NULL stopp counts as not stopped, here and in the customer, open-order and employee lists
// below.
const QString kSuppliers =
    QStringLiteral("SELECT csCode FROM tCS WHERE (stopp=0) OR (stopp IS NULL) ORDER BY csCode");
const QString kCustomers =
    QStringLiteral("SELECT khCode FROM tKH WHERE (stopp=0) OR (stopp IS NULL) ORDER BY khCode");
const QString kWorkshops = QStringLiteral("SELECT DISTINCT cjCode FROM quListCJ ORDER BY cjCode");
// Departments are read from the employees' bmCode, so DISTINCT keeps a department shared by many
// employees to one row.
const QString kDepartments = QStringLiteral("SELECT DISTINCT bmCode FROM tYG ORDER BY bmCode");
const QString kOpenOrders =
    QStringLiteral("SELECT ddCode FROM tDD WHERE (stopp=0) OR (stopp IS NULL) ORDER BY ddCode");
// No stopp filter, unlike kOpenOrders; only the progress windows use it.
const QString kAllOrders = QStringLiteral("SELECT ddCode FROM tDD ORDER BY ddCode");
const QString kEmployees =
    QStringLiteral("SELECT ygCode FROM tYG WHERE (stopp=0) OR (stopp IS NULL) ORDER BY ygCode");

// Labels are Chinese literals and so go through UTF-8; field names are plain ASCII and go through
// Latin-1.
QueryList list(const char *label, const char *field, const QString &sql)
{
    return QueryList{QString::fromUtf8(label), QString::fromLatin1(field), sql};
}

// The kind code names the window: "CPJH" gives class "TFrmMDIqCPJH", view "qCPJH", cargoField
// cpCode and qtyField qty. A code starting with "CL" switches to clCode, amt and clName instead.
QueryWindowDef cargoSummary(const char *kind, const char *caption, QueryList stock,
                            QueryList trader, int qryIndex)
{
    const QString k = QString::fromLatin1(kind);
    const bool material = k.startsWith(QLatin1String("CL"));
    QueryWindowDef d;
    d.className = QStringLiteral("TFrmMDIq") + k;
    d.caption = QString::fromUtf8(caption);
    d.query = QLatin1Char('q') + k;
    d.family = QueryFamily::CargoSummary;
    d.qryIndex = qryIndex;
    d.material = material;
    d.cargoField = material ? QStringLiteral("clCode") : QStringLiteral("cpCode");
    d.qtyField = material ? QStringLiteral("amt") : QStringLiteral("qty");
    d.nameField = material ? QStringLiteral("clName") : QStringLiteral("cpName");
    d.stockList = std::move(stock);
    d.traderList = std::move(trader);
    d.orderList = list("订    单：", "ddCode", kOpenOrders);
    d.personList = list("负 责 人：", "ygCode", kEmployees);
    d.articleLabel = material ? QStringLiteral("材    料：") : QStringLiteral("产    品：");
    d.cargoCaption = material ? QStringLiteral("材料") : QStringLiteral("产品");
    d.boxesPerRow = 7;
    // Only the material receipt window gets the shorter minimum height.
    d.minClientSize = k == QLatin1String("CLRK") ? QSize(739, 525) : QSize(739, 562);
    return d;
}

// Only stem "CL" is material, so the workshop balance ("CJ") counts products by cpCode and qty.
// For example, "CJ" gives class "TFrmMDIqUCJKC" and view "qUCJKC". No trader, order or person list
// is set.
QueryWindowDef stockBalance(const char *stem, const char *caption, QueryList place,
                            const char *placeCaption, int qryIndex)
{
    const QString s = QString::fromLatin1(stem); // CL, CJ, CP
    const bool material = s == QLatin1String("CL");
    QueryWindowDef d;
    d.className = QStringLiteral("TFrmMDIqU") + s + QStringLiteral("KC");
    d.caption = QString::fromUtf8(caption);
    d.query = QStringLiteral("qU") + s + QStringLiteral("KC");
    d.family = QueryFamily::StockBalance;
    d.qryIndex = qryIndex;
    d.material = material;
    d.cargoField = material ? QStringLiteral("clCode") : QStringLiteral("cpCode");
    d.qtyField = material ? QStringLiteral("amt") : QStringLiteral("qty");
    d.nameField = material ? QStringLiteral("clName") : QStringLiteral("cpName");
    d.stockList = std::move(place);
    d.articleLabel = material ? QStringLiteral("材料：") : QStringLiteral("产品：");
    d.placeCaption = QString::fromUtf8(placeCaption);
    d.cargoCaption = material ? QStringLiteral("材料") : QStringLiteral("产品");
    d.boxesPerRow = 6;
    d.minClientSize = QSize(640, 455);
    return d;
}

// Money windows read a view prefixed 'd', not 'q': "HKZF" gives "dHKZF". No cargo, quantity or
// article label is set, so hasArticleFilter() is false for them.
QueryWindowDef moneySummary(const char *kind, const char *caption, QueryList party, int qryIndex)
{
    const QString k = QString::fromLatin1(kind);
    QueryWindowDef d;
    d.className = QStringLiteral("TFrmMDIq") + k;
    d.caption = QString::fromUtf8(caption);
    d.query = QLatin1Char('d') + k;
    d.family = QueryFamily::MoneySummary;
    d.qryIndex = qryIndex;
    d.traderList = std::move(party);
    d.boxesPerRow = 7;
    d.minClientSize = QSize(640, 455);
    return d;
}

// The payable balance (receivable false) is flagged material and keyed by clCode, the receivable
// one by cpCode. Neither sets qtyField or an article label.
QueryWindowDef owedBalance(const char *stem, const char *caption, bool receivable, int qryIndex)
{
    QueryWindowDef d;
    d.className = QStringLiteral("TFrmMDIqU") + QLatin1String(stem);
    d.caption = QString::fromUtf8(caption);
    d.query = QStringLiteral("qU") + QLatin1String(stem);
    d.family = QueryFamily::OwedBalance;
    d.qryIndex = qryIndex;
    d.material = !receivable;
    d.cargoField = receivable ? QStringLiteral("cpCode") : QStringLiteral("clCode");
    // The party list has an empty label; only its field and statement are given.
    d.traderList = receivable ? QueryList{QString(), QStringLiteral("trader"), kCustomers}
                              : QueryList{QString(), QStringLiteral("trader"), kSuppliers};
    d.placeCaption = receivable ? QStringLiteral("客户") : QStringLiteral("厂商");
    d.cargoCaption = receivable ? QStringLiteral("产品") : QStringLiteral("材料");
    d.minClientSize = QSize(640, 455);
    return d;
}

QueryWindowDef progress(bool material, int qryIndex)
{
    QueryWindowDef d;
    d.className = material ? QStringLiteral("TFrmMDIpoProCL") : QStringLiteral("TFrmMDIpoProCP");
    d.caption = material ? QStringLiteral("材料进度") : QStringLiteral("产品进度");
    d.query = material ? QStringLiteral("poproCL") : QStringLiteral("poproCP");
    d.family = QueryFamily::Progress;
    d.qryIndex = qryIndex;
    d.material = material;
    d.cargoField = material ? QStringLiteral("clCode") : QStringLiteral("cpCode");
    d.qtyField = material ? QStringLiteral("amt") : QStringLiteral("qty");
    // Every order, stopped ones too: choosing one is how they are seen.
    d.orderList = list("订单：", "ddCode", kAllOrders);
    // Only the product progress gets a product list; its '?' takes the order chosen in orderList.
    if (!material)
        d.productList = QueryList{QStringLiteral("产品："), QStringLiteral("cpCode"),
                                  QStringLiteral("SELECT DISTINCT cpCode FROM tDDmx WHERE ddCode=? "
                                                 "ORDER BY cpCode")};
    d.cargoCaption = material ? QStringLiteral("材料") : QStringLiteral("产品");
    d.boxesPerRow = 5;
    d.minClientSize = QSize(640, 455);
    return d;
}

// The push order is the order QueryWindowDefs() promises, sixteen windows in all. The transfer
// windows use the same store statement on both sides.
std::vector<QueryWindowDef> buildDefs()
{
    const QueryList M = list("进 料 库：", "stock", kMaterialStores);
    std::vector<QueryWindowDef> d;
    d.push_back(cargoSummary("CLRK", "材料入库统计", M, list("厂    商：", "trader", kSuppliers),
                             QueryCLRK));
    d.push_back(cargoSummary("CLDB", "材料调拨统计", list("调 出 库：", "stock", kMaterialStores),
                             list("调 入 库：", "trader", kMaterialStores), QueryCLDB));
    d.push_back(cargoSummary("CLTC", "材料投产统计", list("出 料 库：", "stock", kMaterialStores),
                             list("生产车间：", "trader", kWorkshops), QueryCLTC));
    d.push_back(stockBalance("CL", "材料库存统计", list("仓库：", "stock", kMaterialStores), "仓库",
                             QueryUCLKC));
    d.push_back(progress(true, QueryPOproCL));
    d.push_back(cargoSummary("CPTC", "产品投产统计", list("生产部门：", "stock", kDepartments),
                             list("生产车间：", "trader", kWorkshops), QueryCPTC));
    d.push_back(cargoSummary("CPRK", "产品入库统计", list("验 收 库：", "stock", kProductStores),
                             list("生产车间：", "trader", kWorkshops), QueryCPRK));
    d.push_back(cargoSummary("CPDB", "产品调拨统计", list("调 出 库：", "stock", kProductStores),
                             list("调 入 库：", "trader", kProductStores), QueryCPDB));
    d.push_back(cargoSummary("CPJH", "产品交货统计", list("出 货 库：", "stock", kProductStores),
                             list("客    户：", "trader", kCustomers), QueryCPJH));
    d.push_back(stockBalance("CJ", "车间半成品统计", list("车间：", "stock", kWorkshops), "车间",
                             QueryUCJKC));
    d.push_back(stockBalance("CP", "产品库存统计", list("仓库：", "stock", kProductStores), "仓库",
                             QueryUCPKC));
    d.push_back(progress(false, QueryPOproCP));
    d.push_back(
        moneySummary("HKZF", "付款统计", list("厂    商：", "trader", kSuppliers), QueryHKZF));
    d.push_back(owedBalance("YFHK", "应付款统计", false, QueryUYFHK));
    d.push_back(
        moneySummary("HKSQ", "收款统计", list("客    户：", "trader", kCustomers), QueryHKSQ));
    d.push_back(owedBalance("YSHK", "应收款统计", true, QueryUYSHK));
    return d;
}

} // namespace

// %1 is the caption's first two characters: "材料入库统计" gives "材料", so the hint speaks of 材料号.
QString QueryWindowDef::articleHint() const
{
    return QStringLiteral("用逗号分隔列出一个或多个%1号，或使用通配符表达范围。")
               .arg(caption.left(2)) +
           QStringLiteral("通配符主要有两个：“%”表示任意字符，“_”表示单个字符。");
}

QStringList QueryWindowDef::checkedChoices() const
{
    // "All" and "checked" are always offered; "unchecked" is added only for the summary families.
    QStringList items{QStringLiteral("全部"), QStringLiteral("已审核")};
    if (offersUnchecked())
        items << QStringLiteral("未审核");
    return items;
}

QString QueryWindowDef::helpText() const
{
    switch (family) {
    case QueryFamily::CargoSummary:
    case QueryFamily::MoneySummary: {
        // The document name comes from the caption: "付款统计" becomes "付款单".
        QString sheet = caption;
        sheet.replace(QStringLiteral("统计"), QStringLiteral("单"));
        return QStringLiteral("“") + sheet +
               QStringLiteral("”的汇总查询：按日期范围和所选条件汇总单据，勾选的分组项目决定"
                              "汇总的角度，不勾选则只给出一行合计。");
    }
    case QueryFamily::StockBalance:
        return QStringLiteral("“") + caption +
               QStringLiteral("”：截至所选日期的结存数量，为此前全部单据的增减之和。选中一行后"
                              "可用“追溯”查看从某日起的期初结存和此后的每一笔增减；") +
               stockList.label.left(2) + QStringLiteral("可在条件中选定。");
    case QueryFamily::OwedBalance:
        return QStringLiteral("“") + caption +
               QStringLiteral("”：截至所选日期每个往来单位的余额。选中一行后可用“追溯”查看从某日"
                              "起的期初余额和此后的每一笔业务。");
    case QueryFamily::Progress:
        if (material)
            return QStringLiteral("　　材料入库进度的查询窗口。");
        return QStringLiteral("　　产品投产、入库及交货三个进度的查询窗口。");
    }
    // Every enumerator returns inside the switch; this is reached only for a value outside them.
    return {};
}

const std::vector<QueryWindowDef> &QueryWindowDefs()
{
    // Built on the first call; C++ makes that initialisation happen once even across threads.
    static const std::vector<QueryWindowDef> defs = buildDefs();
    return defs;
}

// The name is trimmed, and a blank one finds nothing. Among the three accepted forms the first
// window in table order wins. For example, "qhksq" matches no view ("dHKSQ") but does match
// "TFrmMDIqHKSQ" without its prefix.
const QueryWindowDef *FindQueryWindow(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    const QString prefix = QStringLiteral("TFrmMDI");
    for (const QueryWindowDef &d : QueryWindowDefs())
        if (d.query.compare(wanted, Qt::CaseInsensitive) == 0 ||
            d.className.compare(wanted, Qt::CaseInsensitive) == 0 ||
            d.className.mid(prefix.size()).compare(wanted, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString AllItemsText()
{
    return QStringLiteral("----全部----");
}

QString GeneralQueryHelp(const QueryWindowDef &def)
{
    // Progress windows have no date range, and owed balances have no grouping boxes, so those
    // sentences are left out for them.
    const bool dated = def.family != QueryFamily::Progress;
    const bool grouped = def.family != QueryFamily::OwedBalance;
    QString text = QStringLiteral("　　先在条件栏中选定") +
                   (dated ? QStringLiteral("日期和其他条件") : QStringLiteral("条件")) +
                   (grouped ? QStringLiteral("，再勾选分组项目") : QString()) +
                   QStringLiteral("，然后按“查询”。条件") +
                   (grouped ? QStringLiteral("或分组") : QString()) +
                   QStringLiteral("改变后，需要重新查询才能看到新的结果。\n");
    // Only windows with an article label get this paragraph: the cargo summaries and stock
    // balances.
    if (def.hasArticleFilter())
        text += QStringLiteral(
            "　　物品栏可以填写一个或多个编号（用逗号分隔），可以使用通配符表示一类编号，"
            "也可以填写名称中的汉字查找名称相近的物品。\n");
    text += QStringLiteral("　　结果表格可以按任意一列排序，也可以只保留或剔除与选中格相同的行；"
                           "表格底部给出各数量和金额列的合计。\n"
                           "　　有权限时，查询结果可以打印或导出为电子表格等文件。");
    return text;
}

} // namespace qelvar
