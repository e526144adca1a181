// Writes a report of the project's own for the end-to-end checks:
// tavelor_make_report singleton|large PATH YYYYMMDD (the scan's day).
#include "reportbuilder.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    using namespace tavelor::testing;
    if (arguments[1] == QLatin1String("large"))
        return WriteLargeReport(arguments[2], 20 * 1024 * 1024) ? 0 : 1;
    ReportSpec spec;
    spec.studyDate = spec.contentDate = arguments[3].toLatin1();
    spec.fetuses = {{"", false, {Crl("62.4")}}};
    return WriteReport(spec, arguments[2]) ? 0 : 1;
}
