#include "processscanreportreader.h"

#include "services/ondemand.h"

#include <QDir>
#include <QProcess>

namespace tavelor {

namespace {

// A DICOMDIR lists a stick's reports; reading them all takes seconds at most.
constexpr int ReadingTimeoutMs = 30000;

} // namespace

QByteArray ProcessScanReportReader::readReports(const QString &path) {
    QProcess process;
    // The path is one argument, never read by a shell.
    process.setProgram(QDir(ModuleDirectory()).filePath(QStringLiteral("tavelor-scanreader")));
    process.setArguments({QStringLiteral("read"), path});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForFinished(ReadingTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace tavelor
