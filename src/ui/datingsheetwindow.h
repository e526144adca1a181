#pragma once

#include "core/datingsheet.h"
#include "output/sheettext.h"
#include "services/services.h"
#include "twips.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tavelor {

class DateField;
class DatesGrid;
class LccChartWidget;

// The dating decision for one pregnancy: a scan done on any day of the last 300
// (twins dated on the larger length), the last period and an assisted conception
// if known, the reference formula and the French rule for which date holds; the
// retained start of pregnancy, its term, the dates table from it, and a second
// opinion from the other published formulas. Printed, exported to PDF or copied
// for the patient's record. It reads the main window's length when opened and
// never writes into it.
class DatingSheetWindow : public QWidget {
    Q_OBJECT

public:
    explicit DatingSheetWindow(Services &services, QWidget *parent = nullptr);

    // Opening a closed sheet starts a new dating: the scan today, this length,
    // every other input at its default (the reference formula is a preference
    // and stays). An open sheet is only raised.
    void openWith(int lcc);
    // The day turned: today's bounds and today's age move on.
    void RefreshForNewDay();
    // What the sheet shows; empty while an input is refused.
    const std::optional<DatingSheet> &sheet() const { return m_sheet; }

    // The buttons' commands.
    void Print();
    void ExportPdf();
    void Copy();
    void ExportCalendar();

private:
    QGroupBox *buildScanInputs();
    QGroupBox *buildLastPeriodInputs();
    QGroupBox *buildAssistedInputs();
    QLayout *buildIdentity();
    QWidget *buildCalendarPage();
    QGroupBox *buildScanResults();
    QGroupBox *buildDecision();
    void buildTables();
    void buildMessages();
    QLayout *buildButtons();
    void describeForScreenReaders();
    void startNewDating(int lcc);
    void enableDependentInputs();
    void referenceChosen();
    void refresh();
    // The inputs as entered, or none when a date is not yet a whole date (each
    // such field then says why).
    std::optional<DatingInputs> readInputs(QDate today);
    void showSheet(const DatingSheet &sheet);
    void showRefusal();
    void showFormulaRows(const std::optional<DatingSheet> &sheet);
    void showCandidates(const std::optional<DatingSheet> &sheet);
    void showCalendar();
    void fillCalendar();
    void fillTable(QTableWidget *table, const QList<QStringList> &rows, int firstColumn);
    // What a save asks and says, and how it writes.
    struct SaveRequest {
        QString title;
        QString name; // proposed in the default folder
        QString filter;
        QString suffix;
        QString done;   // "Fiche enregistrée : " before the path
        QString failed; // "La fiche n'a pas pu être enregistrée"
        QString boxTitle;
        std::function<std::optional<QString>(const QString &)> write;
    };
    void saveAs(const SaveRequest &request);
    void fitTable(QTableWidget *table);
    void fitMessages();
    void setStatus(const QString &text);
    // Brings the sheet up to today, then gives what it shows, if anything.
    std::optional<SheetDocument> refreshedDocument();

    Services &m_services;
    Twips m_units;
    std::optional<DatingSheet> m_sheet;

    DateField *sheetScanDate = nullptr;
    QLabel *sheetScanDateError = nullptr;
    QSpinBox *sheetLcc = nullptr;
    QCheckBox *sheetTwins = nullptr;
    QSpinBox *sheetLcc2 = nullptr;
    QLineEdit *sheetDiscordance = nullptr;
    QComboBox *sheetReference = nullptr;
    QCheckBox *sheetDdrKnown = nullptr;
    DateField *sheetDdr = nullptr;
    QLabel *sheetDdrError = nullptr;
    QSpinBox *sheetCycle = nullptr;
    QCheckBox *sheetDdrReliable = nullptr;
    QComboBox *sheetArt = nullptr;
    DateField *sheetArtDate = nullptr;
    QLabel *sheetArtDateError = nullptr;

    QLineEdit *sheetAgeAtScan = nullptr;
    QLineEdit *sheetConception = nullptr;
    QLineEdit *sheetRetained = nullptr;
    QLineEdit *sheetRetainedSource = nullptr;
    QLabel *sheetRetainedReason = nullptr;
    QLineEdit *sheetTerm = nullptr;
    QLineEdit *sheetAgeToday = nullptr;
    QTableWidget *sheetCandidates = nullptr;
    DatesGrid *sheetTable = nullptr;
    QTableWidget *sheetFormulas = nullptr;
    QLabel *sheetNotice = nullptr;
    QLabel *sheetWarnings = nullptr;
    QLabel *sheetStatus = nullptr;
    QPushButton *sheetPrint = nullptr;
    QPushButton *sheetPdf = nullptr;
    QPushButton *sheetCopy = nullptr;
    QPushButton *sheetClose = nullptr;
    QPushButton *sheetIcs = nullptr;
    QLineEdit *sheetPatient = nullptr;
    QLineEdit *sheetPractice = nullptr;
    QSpinBox *sheetChildren = nullptr;
    QTableWidget *sheetCalendar = nullptr;
    QTabWidget *sheetTabs = nullptr;
    LccChartWidget *sheetChart = nullptr;
    QLabel *sheetCentile = nullptr;
    static constexpr int CalendarTab = 1;
    bool m_calendarStale = true;
};

} // namespace tavelor
