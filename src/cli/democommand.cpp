// demo: a small but complete factory to look around in -- registers, orders
// with their material requirement and a few months of documents and money.

#include "cli/clerkmessage.h"
#include "cli/commands.h"
#include "cli/demobook.h"

#include "session/booklist.h"
#include "store/appfolders.h"
#include "store/storeerror.h"

#include <QFileInfo>

namespace qelvar::cli {

namespace {

int RunDemoCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        err << "参数错误：demo FILE\n";
        return 2;
    }
    const QString file = args.first();
    if (QFileInfo::exists(file)) {
        err << "文件已存在，演示账册不会覆盖它：" << file << "\n";
        return 1;
    }
    try {
        const DemoSummary s = CreateDemoBook(file);
        // Listed at once, so that the next login offers it.
        BookList(GetIndexIniFile()).RegisterBook(QFileInfo(file).absoluteFilePath());
        out << "已建立演示账册并加入账册列表：" << QFileInfo(file).absoluteFilePath() << "\n"
            << "仓库 " << s.warehouses << "，员工 " << s.staff << "，厂商 " << s.suppliers
            << "，客户 " << s.customers << "，材料 " << s.materials << "，产品 " << s.products
            << "，订单 " << s.orders << "，货物单据 " << s.cargoDocuments << "，货款单据 "
            << s.moneyDocuments << "\n"
            << "登录用户：管理员（无密码）\n";
        return 0;
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
        return 1;
    }
}

const CommandRegistration reg{
    {"demo",
     "demo FILE   建立一个演示用的小型服装厂账册（登记、订单、近四个月的单据和货款），\n"
     "            并加入本机的账册列表",
     &RunDemoCommand}};

} // namespace

} // namespace qelvar::cli
