#pragma once

#include "core/scanreport.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace tavelor {

// Reports to choose the one that fills a sheet (Entrée or a double click): those
// a DICOMDIR lists, with the entries that could not be read, or those received
// over the network, with when and from which device.
class ReportListWindow final : public QWidget {
    Q_OBJECT

public:
    enum class Source { Medium, Network };
    explicit ReportListWindow(Source source, QWidget *parent = nullptr);

    void showReports(const QString &title, const QList<ScanReport> &reports,
                     const QStringList &problems);
    // A line under the list: what became of the reception.
    void setStatus(const QString &text);

signals:
    void chosen(const tavelor::ScanReport &report);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);

    QTableWidget *m_table = nullptr;
    QLabel *m_problems = nullptr;
    QLabel *m_status = nullptr;
    Source m_source;
    QList<ScanReport> m_reports;
};

} // namespace tavelor
