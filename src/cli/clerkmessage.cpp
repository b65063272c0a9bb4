/*
 * Turns the message of a book error into one stderr line for the clerk. When the message starts
 * with the engine-error prefix, keywords in the engine's text choose a fixed sentence. When it
 * holds one of the book's own phrases, the book's words are kept and the trailing bracketed engine
 * text is dropped. In both cases the full message is written to the error log and the log path is
 * appended. Any other message only has its line breaks replaced by spaces.
 */
#include "cli/clerkmessage.h"

#include "store/appfolders.h"
#include "store/errlog.h"
#include "store/storeerror.h"

#include <QDir>

namespace qelvar::cli {

namespace {

// The book's failures carry the engine's text in two shapes: after
// "数据库错误：" with the statement on a line of its own, or in brackets after
// the book's own words (duplicates, a busy book, a file that is no book).
const QString kEngineError = QStringLiteral("数据库错误：");
// Separates the engine's text from the refused statement; the text between the prefix and this
// marker is what meaning() inspects.
const QString kStatement = QStringLiteral("\n语句：");
// The first two phrases end with an opening bracket, and the engine's text follows in brackets up
// to the end. The third is followed by a path and then the bracketed text.
const QStringList kBracketed = {QStringLiteral("重复的值被拒绝（"),
                                QStringLiteral("账册正被其他用户占用，请稍后再试（"),
                                QStringLiteral("不是有效的账册文件：")};

// What the engine's text means for the clerk.
QString meaning(const QString &engine)
{
    // The tests run in order and the first match wins. "attempt to write a readonly database" maps
    // to the read-only sentence, "database or disk is full" to disk full and "disk I/O error" to
    // the I/O sentence. Text matching no keyword gets the generic sentence.
    const QString e = engine.toLower();
    if (e.contains(QLatin1String("readonly")) || e.contains(QLatin1String("read-only")))
        return QStringLiteral("账册文件不能写入（文件或所在文件夹是只读的），没有保存任何更改。");
    if (e.contains(QLatin1String("full")))
        return QStringLiteral("磁盘已满，没有保存任何更改。");
    if (e.contains(QLatin1String("i/o")))
        return QStringLiteral("读写账册文件时出错，没有保存任何更改。");
    if (e.contains(QLatin1String("malformed")) || e.contains(QLatin1String("not a database")))
        return QStringLiteral("账册文件已损坏，请用 book check 检查。");
    if (e.contains(QLatin1String("locked")) || e.contains(QLatin1String("busy")))
        return QStringLiteral("账册正被其他用户占用，请稍后再试。");
    return QStringLiteral("账册操作没有完成，没有保存任何更改。");
}

// Returns the log hint only when writing succeeded.
QString logged(const QString &full)
{
    // A StoreError from the log yields an empty hint, so the clerk still gets the sentence, just
    // without the log path.
    try {
        WriteErrLog(full);
        return QStringLiteral("（详情已记入错误日志 %1）")
            .arg(QDir::toNativeSeparators(GetErrLogFile()));
    } catch (const StoreError &) {
        return {};
    }
}

QString oneLine(const QString &text)
{
    QString t = text;
    // CRLF is replaced first so that a Windows line break turns into one space, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

} // namespace

QString ClerkLine(const QString &message)
{
    if (message.startsWith(kEngineError)) {
        // Without the statement marker, statement is negative and mid() takes the rest of the
        // message. For example, prefix + "disk I/O error\n语句：…" yields "disk I/O error".
        const qsizetype statement = message.indexOf(kStatement);
        const QString engine =
            message.mid(kEngineError.size(), statement < 0 ? -1 : statement - kEngineError.size());
        return meaning(engine) + logged(message);
    }
    for (const QString &own : kBracketed) {
        const qsizetype at = message.indexOf(own);
        if (at < 0)
            continue;
        // left(at + own.size() - 1) keeps the text up to the phrase and drops its opening bracket.
        // Duplicate-value messages get a fixed sentence. Others gain a full stop unless they
        // already end with one.
        if (own.endsWith(QStringLiteral("（")) && message.endsWith(QStringLiteral("）"))) {
            QString words = message.left(at + own.size() - 1);
            if (words.startsWith(QStringLiteral("重复的值被拒绝")))
                words = QStringLiteral("账册中已经有相同的记录，重复的值被拒绝。");
            else if (!words.endsWith(QStringLiteral("。")))
                words += QStringLiteral("。");
            return words + logged(message);
        }
        // "不是有效的账册文件：PATH（engine）"
        const qsizetype bracket = message.lastIndexOf(QStringLiteral("（"));
        if (bracket > at && message.endsWith(QStringLiteral("）")))
            return message.left(bracket) + QStringLiteral("。") + logged(message);
    }
    // Reached when no pattern matched, or when a phrase occurred without its closing bracket at
    // the end.
    return oneLine(message);
}

} // namespace qelvar::cli
