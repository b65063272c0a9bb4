#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace qelvar::barcodetest {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs `qelvar-cli barcode ARGS...` and collects what it said.
inline CliRun RunBarcodeCli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(QELVAR_CLI), QStringList{QStringLiteral("barcode")} + args);
    process.waitForFinished(60000);
    CliRun run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The command's own error lines; the platform may add its own chatter.
inline QStringList CommandErrors(const CliRun &run)
{
    return run.err.split(QLatin1Char('\n'))
        .filter(QRegularExpression(QStringLiteral("^barcode: ")));
}

} // namespace qelvar::barcodetest
