/*
 * Builds the product (tCP) and order (tDD) register definitions as plain data. Each function
 * starts from base() with the component name and window caption, then sets the list statement,
 * help text and detail panel, and finally adds fields and grid columns through the regdef builder
 * helpers. For both registers the fields are added in the column order of the list statement. The
 * product register also takes the three class captions, which title its attr1–attr3 columns.
 */
#include "registers/productorderdefs.h"

#include "registers/registercatalog.h"
#include "registers/registerdefbuilder.h"

namespace qelvar {

using namespace regdef;

RegisterDef ProductOrderDefs::products(const ClassCaptionList &productClasses)
{
    RegisterDef def = base("FrmMDItCP", "登记产品");
    def.listSql =
        QStringLiteral("SELECT cpCode, cpName, brand, khCode, attr1, attr2, attr3, remark, "
                       "stopp, upMan, upTime FROM tCP ORDER BY cpCode");
    // Two paragraphs, each indented by two ideographic spaces.
    def.helpText =
        QStringLiteral("　　工厂生产产品。订单的主体，登记订单之前，必须先登记有产品。同一产品在其"
                       "详细信息中可分不同色号、尺码、型号，因此不要因为这些不同而重复登记。\r"
                       "　　注意“不分色”与“唯一色”的区别：如果该产品所有用到材料都不分色，那么"
                       "才能是“不分色”，否则必须是“唯一色”。不分色可以不填，而“唯一色”必须填。"
                       "型号与尺码均如此。");
    // One list per dimension, left to right; e.g. the colour list sits in a 150-pixel panel with a
    // 100-pixel value column, with the hint shown grey under it.
    def.detail.variants = {
        {VariantDim::Colour, 150, 100, QStringLiteral("不分色则不填")},
        {VariantDim::Size, 120, 100, QStringLiteral("不分码则不填")},
        {VariantDim::Model, 100, 80, QStringLiteral("不分型号不填")},
    };
    def.detail.memoField = QStringLiteral("remark");
    def.detail.memoLabel = QStringLiteral("备注：");

    addField(def, "cpCode", "产品");
    addField(def, "cpName", "详细名称");
    addField(def, "brand", "委托品牌");
    addField(def, "khCode", "委托客户");
    // The captions here are runtime strings, so each field is built directly with SchemaField,
    // which throws StoreError if tCP lacks the column; classCaption replaces a blank setting with
    // a fixed fallback.
    for (int i = 0; i < 3; ++i) {
        def.fields.push_back(SchemaField(def.table, QStringLiteral("attr%1").arg(i + 1),
                                         RegisterCatalog::classCaption(productClasses, i)));
    }
    addField(def, "remark", "备注");
    addField(def, "stopp", "注销");
    addStamps(def);
    // cpCode comes first, making it the bold, never-hideable key column; remark is left out of the
    // grid because it is edited in the memo beside the lists.
    addColumns(def, {{"cpCode", 100},
                     {"cpName", 150},
                     {"brand", 60},
                     {"khCode", 90},
                     {"attr1", 60},
                     {"attr2", 60},
                     {"attr3", 60},
                     {"stopp", 30}});
    return def;
}

RegisterDef ProductOrderDefs::orders()
{
    // Unlike products, orders declare no variant lists, so their detail panel holds only the memo.
    RegisterDef def = base("FrmMDItDD", "登记订单");
    def.listSql = QStringLiteral("select ddCode, ddName, khCode, brand, toDate, hasMatt, remark, "
                                 "stopp, upMan, upTime from tDD order by ddCode");
    def.helpText = QStringLiteral(
        "订单，生产与管理的核心。所有材料与产品出入单据，都可以与具体订单关联。关联记录的单据，就"
        "可以在进度统计功能中查询。产品登记中用料及色型码匹配都填好后，“刷新重算”用料的功能，才"
        "能正确。");
    def.detail.memoField = QStringLiteral("remark");
    def.detail.memoLabel = QStringLiteral("备注：");

    addField(def, "ddCode", "订单");
    addField(def, "ddName", "名称描述");
    addField(def, "khCode", "委托客户");
    addField(def, "brand", "品牌");
    addField(def, "toDate", "交期");
    addField(def, "hasMatt", "是否来料");
    addField(def, "remark", "备注");
    addField(def, "stopp", "注销");
    addStamps(def);
    // remark and the two stamp fields are declared but get no grid column; remark is reached
    // through the memo editor.
    addColumns(def, {{"ddCode", 100},
                     {"ddName", 150},
                     {"khCode", 100},
                     {"brand", 60},
                     {"toDate", 90},
                     {"hasMatt", 60},
                     {"stopp", 30}});
    return def;
}

} // namespace qelvar
