#pragma once

#include "core/clock.h"
#include "core/datingsheet.h"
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
// published formulas. It reads the main window's length when opened and never
// writes into it.
class DatingSheetWindow : public QWidget {
    Q_OBJECT

public:
    explicit DatingSheetWindow(const Clock &clock, QWidget *parent = nullptr);

    // Shows the sheet for this length, keeping the scan date chosen before.
    void openWith(int lcc);
    // What the sheet shows; empty while its fields are refused.
    const std::optional<DatingSheet> &sheet() const { return m_sheet; }

signals:
    void sheetChanged();

private:
    void buildFields();
    void describeForScreenReaders();
    void boundScanDate();
    void refresh();
    void showSheet(const DatingSheet &sheet);
    void showRefusal(const QString &why);
    void fitFormulasTable();

    const Clock &m_clock;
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
    QPushButton *sheetClose = nullptr;
};

} // namespace tavelor
