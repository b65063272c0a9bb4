/*
 * Builds the register definitions for warehouses, employees, suppliers, customers and materials as
 * data, and maps a table name to its definition. Product and order definitions are delegated to
 * ProductOrderDefs. Suppliers and customers share one layout built by trader(), differing only by
 * their field prefix and texts. Class captions from the settings title the attr columns, falling
 * back to fixed captions when blank. byTable throws StoreError for any table it does not know.
 */
#include "registers/registercatalog.h"

#include "registers/productorderdefs.h"
#include "registers/registerdefbuilder.h"
#include "store/storeerror.h"

namespace qelvar {

using namespace regdef;

namespace {

// Customers and suppliers share one layout; `prefix` is "kh" or "cs".
RegisterDef trader(const char *component, const char *caption, const char *codeCaption,
                   const QString &prefix, const char *help)
{
    RegisterDef def = base(component, caption);
    // The code and name field names come from the prefix, e.g. "kh" gives khCode and khName. They
    // are kept as Latin-1 byte arrays so their constData() can be handed to addField and used for
    // the grid columns below.
    const QByteArray code = (prefix + QStringLiteral("Code")).toLatin1();
    const QByteArray name = (prefix + QStringLiteral("Name")).toLatin1();
    // The multi-argument arg puts the prefix at every %1 and the table at %2; with "cs" the list
    // reads csCode, csName … ORDER BY csCode.
    def.listSql = QStringLiteral("SELECT %1Code, %1Name, leader, linker, tele, fax, addr, mail, "
                                 "weburl, taxID, bankName, bankID, remark, stopp, upMan, upTime "
                                 "FROM %2 ORDER BY %1Code")
                      .arg(prefix, def.table);
    def.helpText = QString::fromUtf8(help);

    // The captions of mail ... bankID are the labels of the detail panel.
    def.detail.lines = {{QStringLiteral("mail"), QStringLiteral("E-mail：")},
                        {QStringLiteral("weburl"), QStringLiteral("网址：")},
                        {QStringLiteral("addr"), QStringLiteral("地址：")},
                        {QStringLiteral("taxID"), QStringLiteral("税号：")},
                        {QStringLiteral("bankName"), QStringLiteral("开户行：")},
                        {QStringLiteral("bankID"), QStringLiteral("账号：")}};
    def.detail.memoField = QStringLiteral("remark");
    def.detail.memoLabel = QStringLiteral("备  注：");
    // Finds the panel label of a detail field and returns it as UTF-8, or an empty array when the
    // field has no line. The returned temporary lives until the end of the addField call that uses
    // its constData().
    auto label = [&def](const char *field) {
        for (const DetailLine &l : def.detail.lines)
            if (l.field == QLatin1String(field))
                return l.label.toUtf8();
        return QByteArray();
    };

    addField(def, code.constData(), codeCaption);
    addField(def, name.constData(), "详细名称");
    addField(def, "leader", "负责人");
    addField(def, "linker", "联系人");
    addField(def, "tele", "电话");
    addField(def, "fax", "传真");
    addField(def, "stopp", "注销");
    // These six fields take their panel labels as captions, colon included, so the grid title and
    // the panel label stay the same text.
    for (const char *f : {"mail", "weburl", "addr", "taxID", "bankID", "bankName"})
        addField(def, f, label(f).constData());
    addField(def, "remark", "备注");
    addStamps(def);
    // Assigned directly because the key and name field names are only known at run time; the code
    // column comes first and is therefore the key column.
    def.columns = {{QString::fromLatin1(code), 100}, {QString::fromLatin1(name), 100}};
    addColumns(def, {{"leader", 60}, {"linker", 60}, {"tele", 120}, {"fax", 120}, {"stopp", 30}});
    return def;
}

} // namespace

QString RegisterCatalog::classCaption(const ClassCaptionList &captions, int index)
{
    // Both this table and the caption array hold three entries, so index must be 0, 1 or 2;
    // nothing here checks it.
    static const char *const fallback[] = {"类别一", "类别二", "类别三"};
    // Trimming makes a blank-only setting count as empty: with captions {"", " 面料 ", ""}, index 1
    // gives "面料" and index 0 gives "类别一".
    const QString c = captions[size_t(index)].trimmed();
    return c.isEmpty() ? QString::fromUtf8(fallback[index]) : c;
}

RegisterDef RegisterCatalog::warehouses()
{
    RegisterDef def = base("FrmMDItCK", "登记仓库");
    def.listSql =
        QStringLiteral("select ckCode, ckName, isMatt, upMan, upTime from tCK order by ckCode");
    def.helpText = QStringLiteral(
        "仓库，库存管理的基本账户，应做广义上的理解。比如一个大库房同时存放成品与材料，但成品与材料"
        "分开记账管理，那么应该登记为两个“仓库”；相反，如果两个库房，由同一个人保管，一处货物搬往另"
        "一处并不需要记账，那么，虽然地点上是两处，但系统管理中应该登记为一个“仓库”。根据用户管理的"
        "细控程度，外发分厂、样品间、门市部、甚至车间等，都可以登记为“仓库”。");
    addField(def, "ckCode", "仓库");
    addField(def, "ckName", "说明");
    addField(def, "isMatt", "材料库");
    addStamps(def);
    // The grid order differs from the field order, with isMatt shown before ckName.
    addColumns(def, {{"ckCode", 80}, {"isMatt", 40}, {"ckName", 200}});
    return def;
}

RegisterDef RegisterCatalog::employees()
{
    RegisterDef def = base("FrmMDItYG", "登记员工");
    def.listSql = QStringLiteral(
        "select ygCode, sex, province, birthday, zwCode, bmCode, cjCode, groupID, baseSalary, "
        "salary1, salary2, salary3, inDate, outDate, bankID, idNo, idAddr, liveAddr, selfTele, "
        "homeTele, stopp, remark, photo, upMan, upTime from tYG order by ygCode");
    def.helpText = QStringLiteral(
        "员工，尤其指那些需要本系统为其计算工资的员工，需要在此登记。不限于计件工资。");
    def.detail.lines = {{QStringLiteral("bankID"), QStringLiteral("银行卡号：")},
                        {QStringLiteral("idNo"), QStringLiteral("身份证号：")},
                        {QStringLiteral("idAddr"), QStringLiteral("身份住址：")},
                        {QStringLiteral("liveAddr"), QStringLiteral("当前住址：")},
                        {QStringLiteral("selfTele"), QStringLiteral("联系电话：")},
                        {QStringLiteral("homeTele"), QStringLiteral("亲友电话：")}};
    def.detail.memoField = QStringLiteral("remark");
    def.detail.memoLabel = QStringLiteral("备  注：");
    // Turns on the employee's photo column in the detail panel; the photo field itself is added
    // below like any other.
    def.detail.photo = true;

    addField(def, "ygCode", "员工");
    addField(def, "sex", "男");
    addField(def, "province", "籍贯");
    addField(def, "birthday", "出生日期");
    addField(def, "zwCode", "职务");
    addField(def, "bmCode", "部门");
    addField(def, "cjCode", "车间");
    addField(def, "groupID", "小组");
    // Number patterns as RegisterField::format takes them; fields added without one use their
    // type's default.
    addField(def, "baseSalary", "底薪", "#");
    addField(def, "salary1", "工资值一", "#.##");
    addField(def, "salary2", "工资值二", "#.##");
    addField(def, "salary3", "工资值三", "#.##");
    addField(def, "inDate", "入职日期");
    addField(def, "outDate", "到职日期");
    addField(def, "stopp", "注销");
    // The captions of bankID ... homeTele are the labels of the detail panel.
    for (const DetailLine &l : def.detail.lines)
        addField(def, l.field.toLatin1().constData(), l.label.toUtf8().constData());
    addField(def, "remark", "备注");
    addField(def, "photo", "大头照");
    addStamps(def);
    // The detail-panel fields, remark and photo are declared as fields but get no grid column.
    addColumns(def, {{"ygCode", 60},
                     {"sex", 30},
                     {"province", 40},
                     {"birthday", 75},
                     {"zwCode", 40},
                     {"bmCode", 40},
                     {"cjCode", 40},
                     {"groupID", 40},
                     {"baseSalary", 50},
                     {"salary1", 50},
                     {"salary2", 50},
                     {"salary3", 50},
                     {"inDate", 75},
                     {"outDate", 75},
                     {"stopp", 30}});
    return def;
}

RegisterDef RegisterCatalog::suppliers()
{
    // Suppliers and customers differ only in these arguments; the prefix decides every key and
    // name field and the list statement.
    return trader("FrmMDItCS", "登记厂商", "厂商", QStringLiteral("cs"),
                  "厂商，指各类原材料供应商，同时也是一个“应付”账户。");
}

RegisterDef RegisterCatalog::customers()
{
    return trader("FrmMDItKH", "登记客户", "客户", QStringLiteral("kh"),
                  "客户，指订单生产委托方，同时也是一个“应收”账户。");
}

RegisterDef RegisterCatalog::materials(const ClassCaptionList &materialClasses)
{
    RegisterDef def = base("FrmMDItCL", "登记材料");
    def.listSql = QStringLiteral("SELECT clCode, clName, unit, price, attr1, attr2, attr3, remark, "
                                 "stopp, upMan, upTime FROM tCL ORDER BY clCode");
    // Two paragraphs, each indented by two ideographic spaces.
    def.helpText = QStringLiteral("　　生产产品所需材料。登记产品用料信息前，必须先登记有材料。登记"
                                  "名称建议以编号+中文（如“6088拉链”）"
                                  "形式最好。当然直接用编号不加中文也是可以的。强烈提醒不要只用中文"
                                  "如“拉链”，这样以后出现不同拉链时，"
                                  "不易区分。另外，“详细名称”一栏是否填写并不重要。\r"
                                  "　　同一材料（必须为同一价格）在其详细信息中可分不同色号、尺码、"
                                  "型号，因此不要因为这些不同而重复登记。");
    // The same three variant lists as the product register, with the same widths and hints.
    def.detail.variants = {
        {VariantDim::Colour, 150, 100, QStringLiteral("不分色则不填")},
        {VariantDim::Size, 120, 100, QStringLiteral("不分码则不填")},
        {VariantDim::Model, 100, 80, QStringLiteral("不分型号不填")},
    };
    def.detail.memoField = QStringLiteral("remark");
    def.detail.memoLabel = QStringLiteral("备注：");

    addField(def, "clCode", "材料");
    addField(def, "clName", "详细名称");
    addField(def, "unit", "计量单位");
    addField(def, "price", "市价");
    for (int i = 0; i < 3; ++i) {
        def.fields.push_back(SchemaField(def.table, QStringLiteral("attr%1").arg(i + 1),
                                         classCaption(materialClasses, i)));
    }
    addField(def, "remark", "备注");
    addField(def, "stopp", "注销");
    addStamps(def);
    addColumns(def, {{"clCode", 100},
                     {"clName", 150},
                     {"unit", 60},
                     {"price", 80},
                     {"attr1", 60},
                     {"attr2", 60},
                     {"attr3", 60},
                     {"stopp", 30}});
    return def;
}

QStringList RegisterCatalog::tables()
{
    // Same order as the rights rows kept in registerdef.cpp, so a table's position here matches
    // its tblIndex.
    return {QStringLiteral("tCK"), QStringLiteral("tYG"), QStringLiteral("tCS"),
            QStringLiteral("tKH"), QStringLiteral("tCL"), QStringLiteral("tCP"),
            QStringLiteral("tDD")};
}

RegisterDef RegisterCatalog::byTable(const QString &table, const ClassCaptionList &materialClasses)
{
    // Surrounding blanks are removed and case is ignored, so " tcl " still finds the material
    // register.
    const QString t = table.trimmed();
    auto is = [&t](const char *name) {
        return t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("tCK"))
        return warehouses();
    if (is("tYG"))
        return employees();
    if (is("tCS"))
        return suppliers();
    if (is("tKH"))
        return customers();
    if (is("tCL"))
        return materials(materialClasses);
    // The class captions only title the product's columns.
    if (is("tCP"))
        return ProductOrderDefs::products(materialClasses);
    if (is("tDD"))
        return ProductOrderDefs::orders();
    // The message quotes the table as the caller gave it, before trimming.
    throw StoreError(QStringLiteral("没有这个登记表：%1").arg(table));
}

} // namespace qelvar
