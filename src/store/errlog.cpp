/*
 * Appends one timestamped UTF-8 line to an error log, creating the log's folder first; the
 * one-argument form writes to GetErrLogFile(). Failing to create the folder, open, write every
 * byte or flush throws StoreError naming the file.
 */
#include "store/errlog.h"

#include "store/appfolders.h"
#include "store/storeerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qelvar {

void WriteErrLog(const QString &text)
{
    WriteErrLog(GetErrLogFile(), text);
}

void WriteErrLog(const QString &logFile, const QString &text)
{
    QString entry = text;
    // The "\r\n" pair is replaced before lone '\r' and '\n', so a Windows line break becomes one
    // blank, not two.
    entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    entry.replace(u'\r', u' ');
    entry.replace(u'\n', u' ');
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss")) + u' ' +
         entry + u'\n')
            .toUtf8();

    const QString folder = QFileInfo(logFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw StoreError(
            QStringLiteral("无法写入错误日志“%1”：无法创建文件夹“%2”。")
                .arg(QDir::toNativeSeparators(logFile), QDir::toNativeSeparators(folder)));
    QFile f(logFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size() ||
        !f.flush())
        throw StoreError(QStringLiteral("无法写入错误日志“%1”：%2")
                             .arg(QDir::toNativeSeparators(logFile), f.errorString()));
}

} // namespace qelvar
