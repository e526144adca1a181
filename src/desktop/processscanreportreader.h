#pragma once

#include "services/services.h"

namespace tavelor {

// Runs the reading process that sits beside the executable: DCMTK and whatever
// a crafted file does to it stay in that process.
class ProcessScanReportReader final : public ScanReportReader {
public:
    QByteArray readReports(const QString &path) override;
};

} // namespace tavelor
