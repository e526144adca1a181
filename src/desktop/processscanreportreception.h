#pragma once

#include "services/services.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace tavelor {

// The reading process in its listening mode, beside the executable. A crafted
// association can at worst end that process: it is started again, and said.
class ProcessScanReportReception final : public QObject, public ScanReportReception {
    Q_OBJECT

public:
    explicit ProcessScanReportReception(QObject *parent = nullptr);
    ~ProcessScanReportReception() override;

    void configure(const ReceptionSettings &settings) override;

private:
    void start();
    void stop();
    void readLines();
    void ended(int exitCode, QProcess::ExitStatus status);

    ReceptionSettings m_settings;
    // Made when the reception is first turned on: nothing of it at start-up.
    std::unique_ptr<QProcess> m_process;
    QTimer m_restart;
    bool m_stopping = false;
};

} // namespace tavelor
