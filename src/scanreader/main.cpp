// The program's reading process: DCMTK is loaded here, never in the program
// itself. "read PATH" answers, on its standard output, one JSON document
// {"reports": [...]}: a report file gives one entry, a DICOMDIR one per report
// it lists.
#include "srreading.h"

#include <dcmtk/oflog/oflog.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // DCMTK's own messages would mix with the answer; it speaks through the JSON.
    OFLog::configure(OFLogger::FATAL_LOG_LEVEL);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || arguments[1] != QLatin1String("read")) {
        std::fputs("usage: tavelor-scanreader read FILE\n", stderr);
        return 2;
    }
    using namespace tavelor::scanreader;
    const QString &path = arguments[2];
    QJsonArray reports;
    if (IsDicomDir(path))
        reports = ReadDicomDir(path);
    else
        reports.append(ReadReportFile(path));
    const QByteArray answer = QJsonDocument(QJsonObject{{QStringLiteral("reports"), reports}})
                                  .toJson(QJsonDocument::Compact);
    std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
