/*
 * Builds the "如何使用" guide as HTML from a fixed table of paragraphs and shows it in a read-only
 * text browser. Each paragraph lists the windows it mentions by action name. The constructor's
 * `offered` callback is asked about each one. Any window it denies is named in an italic note
 * placed right after that paragraph. guideText hands back the guide as rendered, notes included,
 * in plain text.
 */
#include "session/ui/tfrmhelphowuse.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <array>
#include <utility>
#include <vector>

namespace qelvar {

namespace {

// A window a paragraph describes: its action and the name the text uses.
using Window = std::pair<const char *, const char *>;

// One guide paragraph: its HTML, and the windows it mentions as (action name, caption) pairs; the
// caption is what a note uses if the window is missing.
struct Paragraph {
    const char *html;
    std::vector<Window> windows;
};

// Paragraphs appear in this order; one with an empty window list never gets a note.
const std::array<Paragraph, 8> kGuide = {{
    {R"(<p><b>一、登录账册。</b>每个公司的资料保存在一个账册文件中。启动后在“登录向导”里选择账册、用户，输入密码后按“登录”。
第一次使用时请选择“新建账册……”建立一个新账册；新账册有两个内置用户“管理员”和“厂长”，初始密码为空，
登录后请尽快在“设置”菜单的“更换登录密码”中设置密码。</p>)",
     {}},
    {R"(<p><b>二、设置用户和权限。</b>管理员或厂长可以在“设置”→“用户与权限”中增加用户，
并按窗口勾选每个用户可以查看、新增、修改、删除、审核、打印和导出的内容；权限在该用户下次登录时生效。
“材料分类”“产品分类”用来命名材料和产品的三个分类列，“公司名称”显示在状态栏和打印的单据上。</p>)",
     {}},
    {R"(<p><b>三、先登记，后开单。</b>在“登记”菜单或左边导航栏的“资料登记”中依次登记仓库、员工、厂商、客户、材料和产品，
再登记订单。单据（入库、调拨、投产、交货、收付款）中选择的都是这里登记的代码。</p>)",
     {{"AcRegCK", "仓库"},
      {"AcRegYG", "员工"},
      {"AcRegCS", "厂商"},
      {"AcRegKH", "客户"},
      {"AcRegCL", "材料"},
      {"AcRegCP", "产品"},
      {"AcRegDD", "订单"}}},
    {R"(<p><b>四、日常单据。</b>收到材料开“材料入库单”，领料生产开“材料投产单”，成品入库开“产品入库单”，
发货开“产品交货单”，收付货款开“收款单”“付款单”。单据保存后可以“审核”，查询时可以只统计已审核的单据。</p>)",
     {{"AcDatCLRK", "材料入库单"},
      {"AcDatCLTC", "材料投产单"},
      {"AcDatCPRK", "产品入库单"},
      {"AcDatCPJH", "产品交货单"},
      {"AcDatHKSQ", "收款单"},
      {"AcDatHKZF", "付款单"}}},
    {R"(<p><b>五、查询统计。</b>“查询”菜单中的各项统计可随时计算任一日期的库存、应收应付款和订单进度，
统计结果可以打印和导出。</p>)",
     {{"AcQryUCLKC", "材料库存统计"},
      {"AcQryUCPKC", "产品库存统计"},
      {"AcQryUYSHK", "应收款统计"},
      {"AcQryUYFHK", "应付款统计"},
      {"AcQryPOproCL", "材料进度"},
      {"AcQryPOproCP", "产品进度"}}},
    {R"(<p><b>六、计件和工资。</b>先在“计件工序”中为订单的产品分解工序和工价，再在“计件表”中按人按天录入计件数量
或扫描工票条码；每月在“工资表”中定义工资项目并计算工资、打印工资条。</p>)",
     {{"AcRegProcess", "计件工序"}, {"AcDatJJB", "计件表"}, {"AcDatGZB", "工资表"}}},
    {R"(<p><b>七、备份。</b>日常直接复制账册文件即可备份；每月可用“账册”→“整理另存备份”压缩整理一次账册，
整理前请关闭所有窗口。</p>)",
     {}},
    {R"(<p>导航栏会在打开窗口后自动收起，把鼠标移到窗口左边缘的窄条上即可再次显示。</p>)", {}},
}};

// "（本版本还没有提供“计件表”“工资表”窗口，菜单中的这几项暂时不能使用。）"
QString notYetOffered(const QStringList &names)
{
    // Each caption is wrapped in Chinese quotes and the quoted names are joined with nothing
    // between. For {"计件表","工资表"} this gives “计件表”“工资表” with the plural 这几项; a single name gets
    // 这一项.
    QStringList quoted;
    for (const QString &name : names)
        quoted << QStringLiteral("“%1”").arg(name);
    return QStringLiteral("<p><i>（本版本还没有提供%1窗口，菜单中的%2暂时不能使用。）</i></p>")
        .arg(quoted.join(QString()),
             names.size() > 1 ? QStringLiteral("这几项") : QStringLiteral("这一项"));
}

// With an empty `offered` nothing is ever counted missing, so no notes appear. Otherwise each
// action name is passed as Latin-1 and each missing caption is decoded from UTF-8.
QString guideHtml(const std::function<bool(const QString &)> &offered)
{
    QString html = QStringLiteral("<h3>如何使用本系统</h3>");
    for (const Paragraph &p : kGuide) {
        html += QString::fromUtf8(p.html);
        QStringList missing;
        for (const auto &[action, name] : p.windows)
            if (offered && !offered(QString::fromLatin1(action)))
                missing << QString::fromUtf8(name);
        // The note goes right after its own paragraph, so it sits next to the text that mentions
        // the window.
        if (!missing.isEmpty())
            html += notYetOffered(missing);
    }
    return html;
}

} // namespace

TFrmHelpHowUse::TFrmHelpHowUse(std::function<bool(const QString &)> offered, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmHelpHowUse"));
    setWindowTitle(QStringLiteral("如何使用"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Only the starting size; the browser grows and shrinks with the dialog through the layout.
    resize(560, 480);
    m_text = new QTextBrowser(this);
    // The HTML is built once here. A window offered later is only reflected in a newly created
    // dialog.
    m_text->setHtml(guideHtml(offered));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

QString TFrmHelpHowUse::guideText() const
{
    // Plain text of what the browser shows, so any "not yet offered" notes are part of the result.
    return m_text->toPlainText();
}

} // namespace qelvar
