#pragma once

#include "core/scanreport.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace tavelor {

// The reports a DICOMDIR lists, to choose the one that fills a sheet (Entrée or
// a double click), with the entries that could not be read.
class ReportListWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ReportListWindow(QWidget *parent = nullptr);

    void showReports(const QString &title, const QList<ScanReport> &reports,
                     const QStringList &problems);
    const QList<ScanReport> &reports() const { return m_reports; }

signals:
    void chosen(const tavelor::ScanReport &report);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);

    QTableWidget *m_table = nullptr;
    QLabel *m_problems = nullptr;
    QList<ScanReport> m_reports;
};

} // namespace tavelor
