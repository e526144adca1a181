#include "reportlistwindow.h"

#include "core/conversions.h"
#include "named.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavelor {

namespace {

QString fetusesText(const ScanReport &report) {
    switch (report.fetuses.size()) {
    case 0:
        return QStringLiteral("aucune mesure");
    case 1:
        return QStringLiteral("1 fœtus");
    default:
        return QStringLiteral("jumeaux");
    }
}

} // namespace

ReportListWindow::ReportListWindow(Source source, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_source(source) {
    setObjectName(source == Source::Network ? QStringLiteral("ReceivedReports")
                                            : QStringLiteral("ReportList"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_table = named(new QTableWidget(0, 4), "reportTable");
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Patiente"), QStringLiteral("Date"), QStringLiteral("Fœtus"),
         source == Source::Network ? QStringLiteral("Reçu") : QStringLiteral("Fichier")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(QStringLiteral("Comptes rendus"));
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    m_problems = named(new QLabel, "reportProblems");
    m_problems->setWordWrap(true);
    m_problems->setTextFormat(Qt::PlainText);
    auto *hint =
        new QLabel(QStringLiteral("Entrée ou double clic : ouvrir une fiche de datation remplie."));
    m_status = named(new QLabel, "reportStatus");
    m_status->setWordWrap(true);
    m_status->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_problems);
    layout->addWidget(m_status);
    layout->addWidget(hint);
    if (source == Source::Network) {
        auto *memory = new QLabel(
            QStringLiteral("Les comptes rendus reçus restent en mémoire tant que Tavelor est "
                           "ouvert : rien de la patiente n'est écrit sur le disque."));
        memory->setWordWrap(true);
        layout->addWidget(memory);
    }
    resize(640, 320);
}

void ReportListWindow::showReports(const QString &title, const QList<ScanReport> &reports,
                                   const QStringList &problems) {
    setWindowTitle(title);
    m_reports = reports;
    m_table->setRowCount(int(reports.size()));
    for (int row = 0; row < reports.size(); ++row) {
        const ScanReport &report = reports[row];
        const QString origin = m_source == Source::Network
                                   ? report.receivedAt.toString(QStringLiteral("HH:mm:ss")) +
                                         QStringLiteral(" — ") + report.sender
                                   : QDir::toNativeSeparators(report.file);
        const QStringList cells{report.patient, ShortDateText(report.scanDate), fetusesText(report),
                                origin};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    m_table->resizeColumnsToContents();
    if (!reports.isEmpty())
        m_table->selectRow(0);
    m_problems->setText(problems.join(u'\n'));
    m_problems->setVisible(!problems.isEmpty());
    show();
    raise();
    activateWindow();
    m_table->setFocus();
}

void ReportListWindow::setStatus(const QString &text) {
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

bool ReportListWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_table->currentRow() >= 0) {
            choose(m_table->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportListWindow::choose(int row) {
    if (row >= 0 && row < m_reports.size())
        emit chosen(m_reports[row]);
}

} // namespace tavelor
