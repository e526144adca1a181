#pragma once

#include "core/datingsheet.h"
#include "output/sheettext.h"
#include "services/services.h"
#include "twips.h"

#include <QWidget>

#include <optional>

class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tavelor {

class DateField;
class DatesGrid;

// A dating for a scan done on any day of the last 300: the conception date, the
// age at the scan and today, the dates table, and a second opinion from other
// published formulas; printed, exported to PDF or copied for the patient's
// record. It reads the main window's length when opened and never writes into it.
class DatingSheetWindow : public QWidget {
    Q_OBJECT

public:
    explicit DatingSheetWindow(Services &services, QWidget *parent = nullptr);

    // Opening a closed sheet starts a new dating: the scan today, this length,
    // every other input at its default. An open sheet is only raised.
    void openWith(int lcc);
    // The day turned: today's bounds and today's age move on.
    void RefreshForNewDay();
    // What the sheet shows; empty while an input is refused.
    const std::optional<DatingSheet> &sheet() const { return m_sheet; }

    // The buttons' commands.
    void Print();
    void ExportPdf();
    void Copy();

private:
    void buildInputs(QFormLayout *form);
    void buildResults(QFormLayout *form);
    void buildTables();
    void buildMessages();
    QLayout *buildButtons();
    void describeForScreenReaders();
    void startNewDating(int lcc);
    void refresh();
    void showSheet(const DatingSheet &sheet);
    void showRefusal();
    void showFormulaRows(const std::optional<DatingSheet> &sheet);
    void fitFormulasTable();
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
    QLineEdit *sheetAgeAtScan = nullptr;
    QLineEdit *sheetConception = nullptr;
    QLineEdit *sheetAgeToday = nullptr;
    DatesGrid *sheetTable = nullptr;
    QTableWidget *sheetFormulas = nullptr;
    QLabel *sheetNotice = nullptr;
    QLabel *sheetWarnings = nullptr;
    QLabel *sheetStatus = nullptr;
    QPushButton *sheetPrint = nullptr;
    QPushButton *sheetPdf = nullptr;
    QPushButton *sheetCopy = nullptr;
    QPushButton *sheetClose = nullptr;
};

} // namespace tavelor
