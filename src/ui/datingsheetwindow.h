#pragma once

#include "core/datingsheet.h"
#include "output/sheettext.h"
#include "platform/services.h"
#include "twips.h"

#include <QWidget>

#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tavelor {

class DatesGrid;

// A dating for a scan done on any day of the last 300: the conception date, the
// age at the scan and today, the dates table, and a second opinion from other
// published formulas; printed, exported to PDF or copied for the patient's
// record. It reads the main window's length when opened and never writes into it.
class DatingSheetWindow : public QWidget {
    Q_OBJECT

public:
    explicit DatingSheetWindow(Services &services, QWidget *parent = nullptr);

    // Shows the sheet for this length, keeping the scan date chosen before.
    void openWith(int lcc);
    // The day turned: today's bounds and today's age move on.
    void RefreshForNewDay();
    // What the sheet shows; empty while its fields are refused.
    const std::optional<DatingSheet> &sheet() const { return m_sheet; }

    // The buttons' commands.
    void Print();
    void ExportPdf();
    void Copy();

private:
    void buildFields();
    void describeForScreenReaders();
    void boundScanDate(QDate today);
    void refresh();
    void showSheet(const DatingSheet &sheet);
    void showRefusal(const QString &why);
    void fitFormulasTable();
    // The sheet as of now (the day may have turned since the last change).
    std::optional<SheetDocument> currentDocument();

    Services &m_services;
    Twips m_units;
    std::optional<DatingSheet> m_sheet;

    QDateEdit *sheetScanDate = nullptr;
    QSpinBox *sheetLcc = nullptr;
    QLineEdit *sheetAgeAtScan = nullptr;
    QLineEdit *sheetConception = nullptr;
    QLineEdit *sheetAgeToday = nullptr;
    DatesGrid *sheetTable = nullptr;
    QTableWidget *sheetFormulas = nullptr;
    QLabel *sheetNotice = nullptr;
    QPushButton *sheetPrint = nullptr;
    QPushButton *sheetPdf = nullptr;
    QPushButton *sheetCopy = nullptr;
    QPushButton *sheetClose = nullptr;
};

} // namespace tavelor
