/*
 * Fills a newly created book with a demo clothing factory. CreateDemoBook creates the file, opens
 * it, writes the company name and runs DemoMaker::make, deleting the file if anything throws. make
 * runs four stages in a fixed order, each reading what the earlier ones wrote: registers with
 * material colours, then products with variants and bills of materials, then orders with lines and
 * their computed material requirement, then dated cargo and money documents derived from those
 * requirements and order lines. Random draws come from a fixed-seed Mersenne Twister and repeat
 * from run to run, while every date is counted back from the current day.
 */
#include "cli/demobook.h"

#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "documents/moneysheet.h"
#include "registers/materialrequirement.h"
#include "registers/orderlines.h"
#include "registers/productbom.h"
#include "registers/registercatalog.h"
#include "registers/registerservice.h"
#include "registers/variantlist.h"
#include "session/sysparams.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/storeerror.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace qelvar::cli {

namespace {

// Passed as the acting user to every register service, variant list, bill, sheet and direct insert
// below.
const QString kUser = QStringLiteral("管理员");

// Warehouses: code, name, holds materials.
struct Store {
    const char *code;
    const char *name;
    bool material;
};
// documents() refers to several of these codes by name (fabric, trimmings, goods store, outworker,
// shop), so renaming one here must be matched there.
const Store kStores[] = {{"面料库", "一号楼底层，面料和里布", true},
                         {"辅料库", "一号楼二层，纽扣拉链线等", true},
                         {"外发仓", "外发加工点代管的材料", true},
                         {"成品库", "二号楼，待发货成品", false},
                         {"门市部", "厂门口门市，零售和样品", false}};

// documents() reads entries 0 and 1 by position, as the cutting room and the sewing room.
const char *const kWorkshops[] = {"裁剪车间", "缝制车间", "整烫车间"};

// Staff: name, male, post, department, workshop, team, base wage (yuan).
struct Staff {
    const char *name;
    bool male;
    const char *post;
    const char *department;
    const char *workshop;
    const char *team;
    int baseWage;
};
// The name doubles as the employee code, and documents() names some of these employees as the
// person on a sheet. The base wage is whole yuan and is stored multiplied by 10000.
const Staff kStaff[] = {{"王建国", true, "厂长", "厂部", "", "", 6000},
                        {"李秀英", false, "会计", "财务部", "", "", 4200},
                        {"张伟", true, "业务员", "业务部", "", "", 3800},
                        {"刘洋", true, "业务员", "业务部", "", "", 3600},
                        {"陈静", false, "仓管", "仓储部", "", "", 3200},
                        {"杨帆", true, "仓管", "仓储部", "", "", 3200},
                        {"赵敏", false, "主管", "生产部", "", "", 4500},
                        {"黄强", true, "裁剪工", "生产部", "裁剪车间", "一组", 2600},
                        {"周杰", true, "裁剪工", "生产部", "裁剪车间", "一组", 2600},
                        {"吴芳", false, "裁剪工", "生产部", "裁剪车间", "二组", 2500},
                        {"徐丽", false, "车工", "生产部", "缝制车间", "一组", 2400},
                        {"孙娟", false, "车工", "生产部", "缝制车间", "一组", 2400},
                        {"马超", true, "车工", "生产部", "缝制车间", "一组", 2400},
                        {"朱红", false, "车工", "生产部", "缝制车间", "一组", 2400},
                        {"胡梅", false, "车工", "生产部", "缝制车间", "二组", 2400},
                        {"郭燕", false, "车工", "生产部", "缝制车间", "二组", 2400},
                        {"何平", true, "车工", "生产部", "缝制车间", "二组", 2400},
                        {"高兰", false, "车工", "生产部", "缝制车间", "二组", 2400},
                        {"林玲", false, "车工", "生产部", "缝制车间", "三组", 2400},
                        {"罗霞", false, "车工", "生产部", "缝制车间", "三组", 2400},
                        {"郑华", true, "车工", "生产部", "缝制车间", "三组", 2400},
                        {"梁萍", false, "车工", "生产部", "缝制车间", "三组", 2400},
                        {"谢丹", false, "锁钉工", "生产部", "缝制车间", "四组", 2300},
                        {"宋佳", false, "锁钉工", "生产部", "缝制车间", "四组", 2300},
                        {"唐亮", true, "烫工", "生产部", "整烫车间", "一组", 2500},
                        {"韩雪", false, "烫工", "生产部", "整烫车间", "一组", 2500},
                        {"冯刚", true, "包装工", "生产部", "整烫车间", "二组", 2300},
                        {"邓琳", false, "包装工", "生产部", "整烫车间", "二组", 2300},
                        {"曹磊", true, "质检", "生产部", "整烫车间", "二组", 2800},
                        {"彭莉", false, "质检", "生产部", "整烫车间", "二组", 2800}};

// Assigned round-robin with i % 6, so this list must keep six entries.
const char *const kProvinces[] = {"浙江", "江西", "安徽", "湖南", "四川", "河南"};

// Suppliers and customers: code, full name, contact, phone.
struct Party {
    const char *code;
    const char *name;
    const char *linker;
    const char *tele;
};
// The code column is the supplier code; Material::supplier refers to it, and it becomes the trader
// on receipts and payments.
const Party kSuppliers[] = {{"华纺布业", "绍兴华纺布业有限公司", "沈经理", "0575-8861234"},
                            {"恒丰面料", "苏州恒丰面料有限公司", "钱小姐", "0512-6523456"},
                            {"永兴辅料", "义乌永兴服装辅料行", "许老板", "0579-8532145"},
                            {"东方纽扣", "温州东方纽扣厂", "潘经理", "0577-8654321"},
                            {"宏达拉链", "浦江宏达拉链有限公司", "严先生", "0579-8412367"}};
// kOrders refers to these codes as the customer, and deliveries and receipts of money use them as
// the trader.
const Party kCustomers[] = {{"美华服饰", "杭州美华服饰有限公司", "叶经理", "0571-8765432"},
                            {"都市丽人", "上海都市丽人商贸公司", "方小姐", "021-64123456"},
                            {"春天商贸", "南京春天商贸有限公司", "田先生", "025-84561234"},
                            {"远航外贸", "宁波远航进出口公司", "袁经理", "0574-8723456"}};

// Materials: code, name, unit, price (yuan), class, colours, supplier.
struct Material {
    const char *code;
    const char *name;
    const char *unit;
    double price;
    const char *kind;
    QStringList colours;
    const char *supplier;
};
// Built once, on first call. A code's leading digit decides where the material is stored: '1'
// means fabric, for the fabric store, anything else trimmings. A material without colours gets no
// colour variants and no pairing in the bills.
const std::vector<Material> &materials()
{
    static const std::vector<Material> list = {
        {"1001纯棉布", "40支精梳纯棉府绸", "米", 18.5, "面料", {"白", "蓝", "粉"}, "华纺布业"},
        {"1002涤棉布", "涤棉65/35平纹", "米", 12.0, "面料", {"白", "蓝", "灰"}, "华纺布业"},
        {"1003牛仔布", "12安士弹力牛仔", "米", 26.0, "面料", {"深蓝", "浅蓝"}, "恒丰面料"},
        {"1004雪纺", "乔其雪纺", "米", 15.0, "面料", {"白", "粉", "黑"}, "恒丰面料"},
        {"1005针织布", "精梳棉毛布", "米", 22.0, "面料", {"白", "灰", "黑"}, "恒丰面料"},
        {"1006卡其布", "全棉斜纹卡其", "米", 20.0, "面料", {"卡其", "黑", "灰"}, "华纺布业"},
        {"1007防水布", "春亚纺涂层", "米", 16.0, "面料", {"黑", "藏青"}, "恒丰面料"},
        {"1101里布", "涤纶平纹里布", "米", 6.5, "面料", {"黑", "白"}, "华纺布业"},
        {"1102衬布", "无纺粘合衬", "米", 4.0, "面料", {}, "永兴辅料"},
        {"2001纽扣", "四眼树脂扣18L", "粒", 0.12, "辅料", {"白", "黑"}, "东方纽扣"},
        {"2002四合扣", "铜四合扣", "套", 0.35, "辅料", {}, "东方纽扣"},
        {"2003拉链", "5号树脂拉链", "条", 1.6, "辅料", {"黑", "白"}, "宏达拉链"},
        {"2004裤链", "3号铜牙裤链", "条", 1.2, "辅料", {}, "宏达拉链"},
        {"2101缝纫线", "402涤纶缝纫线", "卷", 3.5, "辅料", {"白", "黑", "蓝"}, "永兴辅料"},
        {"2102松紧带", "2.5厘米松紧带", "米", 0.8, "辅料", {}, "永兴辅料"},
        {"2201主唛", "织唛商标", "个", 0.25, "辅料", {}, "永兴辅料"},
        {"2202洗水唛", "缎带洗水唛", "个", 0.08, "辅料", {}, "永兴辅料"},
        {"2203吊牌", "双面印刷吊牌", "个", 0.15, "辅料", {}, "永兴辅料"},
        {"2301包装袋", "OPP自粘袋", "个", 0.1, "包装", {}, "永兴辅料"},
        {"2302纸箱", "五层瓦楞纸箱", "个", 4.5, "包装", {}, "永兴辅料"}};
    return list;
}

// Products: code, name, brand, colours, sizes, bill (material, amount per
// piece), selling price (yuan).
struct Product {
    const char *code;
    const char *name;
    const char *brand;
    QStringList colours;
    QStringList sizes;
    std::vector<std::pair<const char *, double>> bill;
    double price;
};
// Bill amounts are per piece, in the material's unit, and every bill material must exist in
// materials(), or material() throws. The price is the selling price per piece in yuan.
const std::vector<Product> &products()
{
    const QStringList adult = {"S", "M", "L", "XL"};
    static const std::vector<Product> list = {
        {"T101",
         "男式长袖衬衫",
         "恒美",
         {"白", "蓝"},
         adult,
         {{"1001纯棉布", 1.6},
          {"1102衬布", 0.2},
          {"2001纽扣", 8},
          {"2101缝纫线", 0.05},
          {"2201主唛", 1},
          {"2202洗水唛", 1},
          {"2203吊牌", 1},
          {"2301包装袋", 1}},
         65},
        {"T102",
         "女式衬衫",
         "恒美",
         {"白", "粉"},
         adult,
         {{"1001纯棉布", 1.4},
          {"2001纽扣", 7},
          {"2101缝纫线", 0.04},
          {"2201主唛", 1},
          {"2203吊牌", 1},
          {"2301包装袋", 1}},
         58},
        {"K201",
         "男式休闲裤",
         "恒美",
         {"卡其", "黑"},
         {"29", "30", "31", "32", "33"},
         {{"1006卡其布", 1.3},
          {"1101里布", 0.3},
          {"2004裤链", 1},
          {"2001纽扣", 1},
          {"2101缝纫线", 0.06},
          {"2201主唛", 1},
          {"2203吊牌", 1}},
         88},
        {"K202",
         "弹力牛仔裤",
         "蓝调",
         {"深蓝", "浅蓝"},
         {"27", "28", "29", "30", "31"},
         {{"1003牛仔布", 1.25},
          {"2002四合扣", 1},
          {"2004裤链", 1},
          {"2101缝纫线", 0.06},
          {"2201主唛", 1},
          {"2203吊牌", 1}},
         120},
        {"Q301",
         "雪纺连衣裙",
         "蓝调",
         {"白", "粉", "黑"},
         {"S", "M", "L"},
         {{"1004雪纺", 2.2},
          {"1101里布", 1.2},
          {"2003拉链", 1},
          {"2101缝纫线", 0.05},
          {"2202洗水唛", 1},
          {"2203吊牌", 1}},
         135},
        {"W401",
         "圆领针织衫",
         "恒美",
         {"白", "灰", "黑"},
         adult,
         {{"1005针织布", 1.1}, {"2101缝纫线", 0.03}, {"2201主唛", 1}, {"2301包装袋", 1}},
         45},
        {"J501",
         "防风夹克",
         "远行",
         {"黑", "藏青"},
         adult,
         {{"1007防水布", 1.8},
          {"1101里布", 1.6},
          {"2003拉链", 1},
          {"2102松紧带", 0.6},
          {"2101缝纫线", 0.08},
          {"2201主唛", 1},
          {"2203吊牌", 1},
          {"2302纸箱", 0.05}},
         160},
        {"Y601",
         "运动套装",
         "远行",
         {"灰", "黑"},
         adult,
         {{"1005针织布", 2.4},
          {"2102松紧带", 1.5},
          {"2003拉链", 1},
          {"2101缝纫线", 0.06},
          {"2201主唛", 1},
          {"2203吊牌", 1},
          {"2301包装袋", 1}},
         150}};
    return list;
}

// Orders: code, name, customer, products, start (days before today), stopped.
struct Order {
    const char *code;
    const char *name;
    const char *customer;
    std::vector<const char *> products;
    int startDaysAgo;
    bool stopped;
};
// startDaysAgo drives every stage in documents(). Thresholds of 25, 30, 40, 55, 60 and 90 days
// decide which deliveries, issues and payments an order gets. Each listed product code must exist
// in products().
const Order kOrders[] = {{"DD2401", "春季衬衫", "美华服饰", {"T101", "T102"}, 118, true},
                         {"DD2402", "休闲裤补单", "都市丽人", {"K201", "K202"}, 95, false},
                         {"DD2403", "夏季连衣裙", "春天商贸", {"Q301", "W401"}, 70, false},
                         {"DD2404", "外贸夹克", "远航外贸", {"J501"}, 45, false},
                         {"DD2405", "运动套装", "美华服饰", {"Y601", "W401"}, 20, false}};

Decimal4 yuan(double value)
{
    return Decimal4::fromDouble(value);
}

class DemoMaker {
public:
    // The seed is fixed so that quantities repeat between runs. m_today is read once, so every
    // date in one run counts from the same day, even if the run crosses midnight.
    explicit DemoMaker(Book &book) : m_book(book), m_random(20240501), m_today(QDate::currentDate())
    {
    }

    // The stages must run in this order: orders need products and customers, and documents need
    // the requirements that orders() computes.
    DemoSummary make()
    {
        registers();
        productsAndBills();
        orders();
        documents();
        return m_summary;
    }

private:
    // The row is assembled in def.fields order, taking each value by field name. A field missing
    // from the hash gets an invalid QVariant, and hash keys that are not fields are ignored.
    void insert(const RegisterDef &def, const QHash<QString, QVariant> &values)
    {
        const RegisterService service(m_book, def, RegisterContext{kUser, RegisterRights::all()});
        QVariantList list;
        for (const RegisterField &f : def.fields)
            list << values.value(f.name);
        service.insert(list);
    }

    // uniform_int_distribution includes both bounds; uniform_real_distribution in share() draws
    // from [low, high).
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    double share(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(m_random);
    }

    void registers()
    {
        for (const Store &s : kStores) {
            insert(RegisterCatalog::warehouses(), {{"ckCode", QString::fromUtf8(s.code)},
                                                   {"ckName", QString::fromUtf8(s.name)},
                                                   {"isMatt", s.material}});
            ++m_summary.warehouses;
        }
        int i = 0;
        for (const Staff &s : kStaff) {
            // Derived from the index. For i = 3: year 1968 + 21 = 1989, month 4, day 16. Days stay
            // within 1–28, so every month is valid.
            const QDate born(1968 + (i * 7) % 30, 1 + i % 12, 1 + (i * 5) % 28);
            // Start dates are spread 53 days apart, the first one 400 days back.
            const QDate joined = m_today.addDays(-400 - i * 53);
            insert(RegisterCatalog::employees(),
                   {{"ygCode", QString::fromUtf8(s.name)},
                    {"sex", s.male},
                    {"province", QString::fromUtf8(kProvinces[i % 6])},
                    {"birthday", born.toString(Qt::ISODate)},
                    {"zwCode", QString::fromUtf8(s.post)},
                    {"bmCode", QString::fromUtf8(s.department)},
                    {"cjCode", QString::fromUtf8(s.workshop)},
                    {"groupID", QString::fromUtf8(s.team)},
                    {"baseSalary", QVariant::fromValue<qint64>(qint64(s.baseWage) * 10000)},
                    {"inDate", joined.toString(Qt::ISODate)},
                    {"selfTele", QStringLiteral("1380571%1").arg(1000 + i * 37)}});
            ++m_summary.staff;
            ++i;
        }
        for (const Party &p : kSuppliers) {
            insert(RegisterCatalog::suppliers(), {{"csCode", QString::fromUtf8(p.code)},
                                                  {"csName", QString::fromUtf8(p.name)},
                                                  {"linker", QString::fromUtf8(p.linker)},
                                                  {"tele", QString::fromUtf8(p.tele)}});
            ++m_summary.suppliers;
        }
        for (const Party &p : kCustomers) {
            insert(RegisterCatalog::customers(), {{"khCode", QString::fromUtf8(p.code)},
                                                  {"khName", QString::fromUtf8(p.name)},
                                                  {"linker", QString::fromUtf8(p.linker)},
                                                  {"tele", QString::fromUtf8(p.tele)}});
            ++m_summary.customers;
        }
        // Materials are classed by kind in the first class column.
        SysParams::WriteClassCaptions(
            m_book, true, QStringLiteral("CL"),
            {QStringLiteral("大类"), QStringLiteral("类别二"), QStringLiteral("类别三")});
        // The captions are written first because RegisterCatalog::materials builds the material
        // definition from the captions it reads back. attr1 then holds the material kind.
        const RegisterDef materialDef =
            RegisterCatalog::materials(SysParams::ReadClassCaptions(m_book, QStringLiteral("CL")));
        const VariantList variants(m_book, ArticleKind::Material, kUser);
        for (const Material &m : materials()) {
            insert(materialDef, {{"clCode", QString::fromUtf8(m.code)},
                                 {"clName", QString::fromUtf8(m.name)},
                                 {"unit", QString::fromUtf8(m.unit)},
                                 {"price", QVariant::fromValue<qint64>(yuan(m.price).raw())},
                                 {"attr1", QString::fromUtf8(m.kind)}});
            // Colour variants are added after the material's row is inserted, one per listed
            // colour.
            for (const QString &c : m.colours)
                variants.add(QString::fromUtf8(m.code), VariantDim::Colour, c);
            ++m_summary.materials;
        }
    }

    // Linear search by code. An unknown code throws StoreError, which unwinds through make() to
    // CreateDemoBook, so the half-made file is deleted.
    const Material &material(const QString &code) const
    {
        for (const Material &m : materials())
            if (QString::fromUtf8(m.code) == code)
                return m;
        throw StoreError(QStringLiteral("演示数据有误：没有材料 %1").arg(code));
    }
    const Product &product(const QString &code) const
    {
        for (const Product &p : products())
            if (QString::fromUtf8(p.code) == code)
                return p;
        throw StoreError(QStringLiteral("演示数据有误：没有产品 %1").arg(code));
    }

    void productsAndBills()
    {
        // The product register has no service of its own yet: its rows are
        // written here, everything hanging on them through VariantList and
        // ProductBom.
        const VariantList variants(m_book, ArticleKind::Product, kUser);
        // One timestamp is shared by all product rows of this run.
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const Product &p : products()) {
            const QString code = QString::fromUtf8(p.code);
            // Written by direct SQL with an empty customer code and not stopped. attr1 is the
            // trousers class for codes starting with 'K' and the tops class for any other code.
            m_book.exec(
                QStringLiteral("INSERT INTO tCP(cpCode, cpName, brand, khCode, attr1, stopp, "
                               "upMan, upTime) VALUES(?, ?, ?, '', ?, 0, ?, ?)"),
                {code, QString::fromUtf8(p.name), QString::fromUtf8(p.brand),
                 code.startsWith(QLatin1Char('K')) ? QStringLiteral("裤装")
                                                   : QStringLiteral("上装"),
                 kUser, stamp});
            for (const QString &c : p.colours)
                variants.add(code, VariantDim::Colour, c);
            for (const QString &s : p.sizes)
                variants.add(code, VariantDim::Size, s);
            // Each bill line gets the per-piece amount and the material's register price, both
            // converted through yuan().
            ProductBom bom(m_book, code, kUser);
            for (const auto &[cl, amt] : p.bill) {
                const Material &m = material(QString::fromUtf8(cl));
                bom.addLine(QString::fromUtf8(cl), yuan(amt), yuan(m.price));
                // A material without colours needs no colour pairing.
                if (m.colours.isEmpty())
                    continue;
                // Same colour where the material has it, else its first one
                // (white buttons on a blue shirt).
                std::vector<PairingChoice> choices;
                for (const QString &c : p.colours)
                    choices.push_back(
                        {VariantDim::Colour, c, m.colours.contains(c) ? c : m.colours.first()});
                bom.addPairings(QString::fromUtf8(cl), choices);
            }
            ++m_summary.products;
        }
    }

    void orders()
    {
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const Order &o : kOrders) {
            // Each order's due date is 60 days after its start: today + (60 − start). For start
            // 118 that is 58 days ago.
            const QString code = QString::fromUtf8(o.code);
            // The order register has no service of its own yet either.
            m_book.exec(QStringLiteral("INSERT INTO tDD(ddCode, ddName, khCode, toDate, hasMatt, "
                                       "stopp, upMan, upTime) VALUES(?, ?, ?, ?, 1, ?, ?, ?)"),
                        {code, QString::fromUtf8(o.name), QString::fromUtf8(o.customer),
                         m_today.addDays(60 - o.startDaysAgo).toString(Qt::ISODate),
                         o.stopped ? 1 : 0, kUser, stamp});
            std::vector<OrderLine> lines;
            for (const char *cp : o.products) {
                const Product &p = product(QString::fromUtf8(cp));
                // One line per colour and size, with a quantity that is a random multiple of ten
                // from 20 to 120. T101 has 2 colours × 4 sizes, so it gives 8 lines.
                for (const QString &c : p.colours)
                    for (const QString &s : p.sizes)
                        lines.push_back({QString::fromUtf8(cp), c, s, QString(), pick(2, 12) * 10});
            }
            // The lines are stored before the requirement is recomputed from them. documents()
            // later reads those requirement rows.
            OrderLines(m_book, code, kUser).replaceLines(lines);
            MaterialRequirement(m_book, code).recompute();
            ++m_summary.orders;
        }
    }

    // Negative counts are clamped to zero so that no document is dated after today. For start 20,
    // dayAgo(start − 45) is today.
    QDate dayAgo(int days) const { return m_today.addDays(-std::max(days, 0)); }

    // Saves one cargo document and checks it unless it is from the last ten
    // days.
    void cargo(const char *kind, const QDate &date, const QString &stock, const QString &trader,
               const QString &order, const QString &person, const std::vector<CargoLine> &lines)
    {
        // An empty line list saves no sheet and adds nothing to the summary.
        if (lines.empty())
            return;
        CargoSheet sheet(m_book, DocumentKindOf(QString::fromLatin1(kind)), kUser,
                         SheetRights::all());
        sheet.newSheet();
        SheetHead head = sheet.head();
        head.dateD = date;
        head.stock = stock;
        head.trader = trader;
        head.ddCode = order;
        head.ygCode = person;
        head.proof = QStringLiteral("%1").arg(pick(10000, 99999));
        sheet.setHead(head);
        for (const CargoLine &l : lines)
            sheet.appendLine(l);
        // The save question callback always answers yes, so saving never waits for input.
        sheet.save([](SaveQuestion, const QString &) { return true; });
        // Sheets older than ten days are checked; newer ones stay unchecked, so the book holds
        // both states.
        if (date < m_today.addDays(-10))
            sheet.check();
        ++m_summary.cargoDocuments;
    }

    void money(const char *kind, const QDate &date, const QString &trader, const QString &order,
               Decimal4 amount)
    {
        MoneySheet sheet(m_book, DocumentKindOf(QString::fromLatin1(kind)), kUser,
                         SheetRights::all());
        sheet.newSheet();
        SheetHead head = sheet.head();
        head.dateD = date;
        head.trader = trader;
        head.ddCode = order;
        head.ygCode = QStringLiteral("李秀英");
        // Money amounts are rounded to two decimals before they go on the sheet.
        head.actMoney = amount.roundTo(2);
        head.proof = QStringLiteral("银行%1").arg(pick(100000, 999999));
        sheet.setHead(head);
        sheet.save([](SaveQuestion, const QString &) { return true; });
        if (date < m_today.addDays(-10))
            sheet.check();
        ++m_summary.moneyDocuments;
    }

    // A material line of `amount` (rounded to a tenth) at the register price.
    CargoLine materialLine(const RequirementRow &r, double amount) const
    {
        CargoLine l;
        l.article = r.clCode;
        l.shCode = r.shCode;
        l.cmCode = r.cmCode;
        l.xhCode = r.xhCode;
        // Rounded to a tenth with a floor of 0.1. For example, 3.26 becomes 3.3, and 0.03 rounds
        // to 0 and is raised to 0.1.
        l.quantity = Decimal4::fromDouble(std::max(0.1, std::round(amount * 10) / 10));
        l.actPrice = yuan(material(r.clCode).price);
        return l;
    }
    // Issues and transfers between stores pass a price of 0; only deliveries to customers carry
    // the selling price.
    static CargoLine productLine(const OrderLine &o, int qty, double price)
    {
        CargoLine l;
        l.article = o.cpCode;
        l.shCode = o.shCode;
        l.cmCode = o.cmCode;
        l.xhCode = o.xhCode;
        l.quantity = Decimal4::fromInt(qty);
        l.actPrice = yuan(price);
        return l;
    }

    // Works order by order: material receipts, issues to the workshops, production issues and
    // receipts, deliveries and customer payments. Supplier payments and store transfers come at
    // the end. Every date is measured from the order's startDaysAgo.
    void documents()
    {
        const QString fabricStore = QStringLiteral("面料库");
        const QString trimStore = QStringLiteral("辅料库");
        const QString goodsStore = QStringLiteral("成品库");
        const QString cutting = QString::fromUtf8(kWorkshops[0]);
        const QString sewing = QString::fromUtf8(kWorkshops[1]);
        const QString clerk = QStringLiteral("陈静");
        const QString sales = QStringLiteral("张伟");
        // std::map keeps suppliers sorted by code, which fixes the order, and so the dates, of the
        // payments below.
        std::map<QString, Decimal4> owedToSupplier;

        for (const Order &o : kOrders) {
            const QString order = QString::fromUtf8(o.code);
            const QString customer = QString::fromUtf8(o.customer);
            // progress = min(1, start/100 + 0.1). Start 118 gives 1, start 70 gives 0.8 and start
            // 20 gives 0.3.
            const int start = o.startDaysAgo;
            // How far the order has come: the oldest is done, the newest
            // has only part of its material.
            const double progress = std::min(1.0, start / 100.0 + 0.1);

            // Material received per supplier and store, in one or two
            // receipts: fabrics (codes 1xxx) into the fabric store, the rest
            // into the trimmings store.
            const std::vector<RequirementRow> need = MaterialRequirement(m_book, order).rows();
            using Receipts = std::map<std::pair<QString, QString>, std::vector<CargoLine>>;
            // Receipts are keyed by supplier and store, so each pair gets one sheet per delivery.
            Receipts first, second;
            for (const RequirementRow &r : need) {
                const Material &m = material(r.clCode);
                // Orders older than 30 days receive 100–108% of their requirement; newer ones
                // receive 55–80%.
                const double got = r.amt * (start > 30 ? share(1.0, 1.08) : share(0.55, 0.8));
                const std::pair<QString, QString> key{
                    QString::fromUtf8(m.supplier),
                    r.clCode.startsWith(QLatin1Char('1')) ? fabricStore : trimStore};
                // Large lots of older orders, and the newest order's lot,
                // come in two deliveries.
                if ((start > 60 && r.amt > 50) || start < 30) {
                    // Split 60/40 between the first and the second delivery.
                    first[key].push_back(materialLine(r, got * 0.6));
                    second[key].push_back(materialLine(r, got * 0.4));
                } else {
                    first[key].push_back(materialLine(r, got));
                }
            }
            // Each line goes through DoFieldQtyPriceChange before its actMoney is added to what
            // the supplier is owed.
            const auto receive = [&](const Receipts &receipts, int daysAgo) {
                for (const auto &[key, lines] : receipts) {
                    const auto &[supplier, store] = key;
                    std::vector<CargoLine> priced;
                    for (CargoLine l : lines) {
                        DoFieldQtyPriceChange(l);
                        owedToSupplier[supplier] += l.actMoney;
                        priced.push_back(l);
                    }
                    cargo("CLRK", dayAgo(daysAgo), store, supplier, order, clerk, priced);
                }
            };
            // For start 20 the first receipt is 18 days ago and is checked, while the second at 8
            // days ago stays unchecked.
            receive(first, start - 2);
            receive(second, start - 12);

            // Cut and sew: material out to the cutting room, pieces into
            // the sewing room, finished goods into stock, out to the
            // customer.
            const std::vector<OrderLine> lines = OrderLines(m_book, order, kUser).allLines();
            // Only orders older than 25 days issue material: 95% of the requirement times
            // progress, fabrics to the cutting room and trimmings to the sewing room.
            if (start > 25) {
                std::vector<CargoLine> fabrics, trims;
                for (const RequirementRow &r : need) {
                    CargoLine l = materialLine(r, r.amt * progress * 0.95);
                    DoFieldQtyPriceChange(l);
                    (r.clCode.startsWith(QLatin1Char('1')) ? fabrics : trims).push_back(l);
                }
                cargo("CLTC", dayAgo(start - 8), fabricStore, cutting, order, clerk, fabrics);
                cargo("CLTC", dayAgo(start - 10), trimStore, sewing, order, clerk, trims);
            }
            std::vector<CargoLine> issued, received, delivered;
            for (const OrderLine &l : lines) {
                const double price = product(l.cpCode).price;
                // A cascade: put is at most 105% of the ordered quantity, done at most put and
                // sent at most done, with thresholds of 25, 40 and 55 days. An order 20 days old
                // gets receipts only.
                const int put =
                    start > 25 ? int(l.qty * std::min(1.05, progress + share(0, 0.1))) : 0;
                const int done =
                    start > 40 ? int(put * std::min(1.0, progress * share(0.9, 1.0))) : 0;
                const int sent =
                    start > 55 ? int(done * std::min(1.0, progress * share(0.8, 1.0))) : 0;
                // Zero quantities add no line, so an empty list later saves no sheet.
                if (put > 0)
                    issued.push_back(productLine(l, put, 0));
                if (done > 0)
                    received.push_back(productLine(l, done, 0));
                if (sent > 0) {
                    CargoLine d = productLine(l, sent, price);
                    DoFieldQtyPriceChange(d);
                    delivered.push_back(d);
                }
            }
            // Pieces are issued from production to the sewing room.
            cargo("CPTC", dayAgo(start - 12), QStringLiteral("生产部"), sewing, order,
                  QStringLiteral("赵敏"), issued);
            // Finished goods go into the goods store 30 days after the order's start.
            cargo("CPRK", dayAgo(start - 30), goodsStore, sewing, order, clerk, received);
            // The value of everything delivered is the base for the customer's payments.
            Decimal4 sold;
            for (const CargoLine &d : delivered)
                sold += d.actMoney;
            if (!delivered.empty()) {
                // Delivered in two lots, a week apart.
                const auto half = delivered.begin() + qsizetype(delivered.size() / 2);
                // With 9 delivered lines, the first lot takes 4 and the second 5.
                cargo("CPJH", dayAgo(start - 45), goodsStore, customer, order, sales,
                      std::vector<CargoLine>(delivered.begin(), half));
                cargo("CPJH", dayAgo(start - 52), goodsStore, customer, order, sales,
                      std::vector<CargoLine>(half, delivered.end()));
                // The customer pays a deposit, then most of the rest.
                money("HKSQ", dayAgo(start - 50), customer, order,
                      sold * Decimal4::fromDouble(0.3));
                // Only orders older than 90 days get the second payment of 60%, after the 30%
                // deposit.
                if (start > 90)
                    money("HKSQ", dayAgo(start - 80), customer, order,
                          sold * Decimal4::fromDouble(0.6));
            }
        }

        // Suppliers are paid month by month, part of what is owed.
        int d = 100;
        // The first supplier is paid 100 and 55 days ago, and each later supplier 12 days later on
        // both payments, so only 70% of what is owed is ever paid.
        for (const auto &[supplier, owed] : owedToSupplier) {
            money("HKZF", dayAgo(d), supplier, QString(), owed * Decimal4::fromDouble(0.5));
            money("HKZF", dayAgo(d - 45), supplier, QString(), owed * Decimal4::fromDouble(0.2));
            d -= 12;
        }

        // Some fabric goes to the outworker, and goods to the shop.
        std::vector<CargoLine> outwork;
        // Takes at most three fabric rows of that order, at 20% of their requirement each.
        for (const RequirementRow &r : MaterialRequirement(m_book, QStringLiteral("DD2403")).rows())
            if (r.clCode.startsWith(QLatin1Char('1')) && outwork.size() < 3)
                outwork.push_back(materialLine(r, r.amt * 0.2));
        cargo("CLDB", dayAgo(40), fabricStore, QStringLiteral("外发仓"), QStringLiteral("DD2403"),
              clerk, outwork);
        std::vector<CargoLine> shop;
        // Only sizes M and L go to the shop, five pieces per line.
        for (const OrderLine &l : OrderLines(m_book, QStringLiteral("DD2401"), kUser).allLines())
            if (l.cmCode == QLatin1String("M") || l.cmCode == QLatin1String("L"))
                shop.push_back(productLine(l, 5, 0));
        cargo("CPDB", dayAgo(30), goodsStore, QStringLiteral("门市部"), QStringLiteral("DD2401"),
              clerk, shop);
        // The second transfer repeats the first two lines, or fewer if the shop list is shorter.
        cargo("CPDB", dayAgo(5), goodsStore, QStringLiteral("门市部"), QStringLiteral("DD2401"),
              clerk,
              std::vector<CargoLine>(shop.begin(),
                                     shop.begin() + std::min<qsizetype>(2, shop.size())));
    }

    Book &m_book;
    // Seeded once in the constructor; every pick() and share() advances it, so changing the order
    // of calls changes all later quantities.
    std::mt19937 m_random;
    // Fixed for the whole run; dayAgo and the ten-day check rule both count from it.
    QDate m_today;
    DemoSummary m_summary;
};

} // namespace

// CreateBookFile runs outside the try, so a failure there deletes nothing. Any failure after it
// removes the new file and rethrows the error unchanged.
DemoSummary CreateDemoBook(const QString &path)
{
    CreateBookFile(path, QStringLiteral("演示账册"));
    try {
        BookOpenOptions options;
        // No session is registered, and the session user is "demo".
        options.registerSession = false;
        options.sessionUser = QStringLiteral("demo");
        auto book = Book::open(path, options);
        // The company name is written before any demo rows.
        SysParams::WriteCompanyName(*book, true, QStringLiteral("恒美制衣厂"));
        return DemoMaker(*book).make();
    } catch (...) {
        // Removes the half-filled book, so a failed run leaves no file behind.
        QFile::remove(path);
        throw;
    }
}

} // namespace qelvar::cli
