// qelvar-cli pinyin: prints the pinyin initials of a text, the letters the
// drop-down lists match typed text against.

#include "cli/commands.h"

#include "store/pinyin.h"
#include "store/storeerror.h"

namespace qelvar::cli {

// Prints the pinyin initials of exactly one text, using kPinyinComboFlags unless --flags gives an
// integer. Any word other than --flags is taken as the text, so text with spaces needs quotes. A
// second word, no text, or a missing or non-integer --flags value exits with 2. A StoreError from
// PinyinInitials prints its bare message and exits with 1.
int RunPinyinCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString text;
    bool haveText = false;
    int flags = kPinyinComboFlags;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--flags") {
            bool ok = false;
            // When --flags is the last argument, ok stays false, so the missing value is reported
            // as a bad integer.
            if (i + 1 < args.size())
                flags = args.at(++i).toInt(&ok);
            if (!ok) {
                err << "参数错误：--flags 需要一个整数\n";
                return 2;
            }
        } else if (!haveText) {
            text = a;
            haveText = true;
        } else {
            err << "参数错误：只能给出一段文字（含空格时请加引号）\n";
            return 2;
        }
    }
    if (!haveText) {
        err << "参数错误：缺少文字。用法：qelvar-cli pinyin 文字 [--flags N]\n";
        return 2;
    }
    try {
        out << PinyinInitials(text, flags) << "\n";
        return 0;
    } catch (const StoreError &e) {
        err << e.message() << "\n";
        return 1;
    }
}

namespace {

const CommandRegistration pinyinRegistration{
    {"pinyin", "pinyin TEXT [--flags N]          输出文字的拼音首字母（默认 flags 100）",
     &RunPinyinCommand}};

} // namespace

} // namespace qelvar::cli
