// qelvar-cli amount-words: an amount in Chinese capital figures, as the
// printed documents show it.

#include "cli/commands.h"

#include "documents/amountinwords.h"

namespace qelvar::cli {

int RunAmountWordsCommand(const QStringList &args, QTextStream &out, QTextStream &err);

int RunAmountWordsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "参数错误：amount-words AMOUNT\n";
        return 2;
    }
    const std::optional<QString> words = AmountInWordsFromText(args.first());
    if (!words) {
        err << "参数错误：不是有效的金额：" << args.first() << "\n";
        return 2;
    }
    out << *words << "\n";
    return 0;
}

namespace {

const CommandRegistration reg{{"amount-words",
                               "amount-words AMOUNT                输出金额的中文大写",
                               &RunAmountWordsCommand}};

} // namespace

} // namespace qelvar::cli
