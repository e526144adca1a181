#include "datesgrid.h"

#include "classicfont.h"
#include "core/conversions.h"

#include <QHeaderView>

namespace tavelor {

namespace {

// Disabling a widget greys its text; the grid is disabled only to refuse input,
// so its cells keep the colours of the active state.
void keepFullContrastWhenDisabled(QWidget *widget) {
    QPalette pal = widget->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        pal.setColor(QPalette::Disabled, r, pal.color(QPalette::Active, r));
    }
    widget->setPalette(pal);
}

} // namespace

DatesGrid::DatesGrid(int rows, int columns, QWidget *parent)
    : QTableWidget(parent)
    , m_columnTwips(columns, 0) {
    // Headers hidden before the cells exist: they never measure their sections.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setRowCount(rows);
    setColumnCount(columns);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);

    const QBrush fixedBackground = palette().brush(QPalette::Button);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            if (r == 0 || c == 0)
                cell->setBackground(fixedBackground);
            setItem(r, c, cell);
        }
    }
    setEnabled(false);
    keepFullContrastWhenDisabled(this);
}

void DatesGrid::setText(const QString &text) {
    QTableWidgetItem *cell = item(m_row, m_col);
    cell->setText(text);
    // Read aloud with its row label and column title, e.g. "Nuque (12), Au + tôt".
    if (m_row > 0 && m_col > 0)
        cell->setData(Qt::AccessibleDescriptionRole,
                      item(m_row, 0)->text() + QStringLiteral(", ") + item(0, m_col)->text());
}

void DatesGrid::showTable(const DatesTable &table) {
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            setRow(row);
            setCol(column);
            setText(CellText(table[std::size_t(row)].cells[std::size_t(column)]));
        }
    }
}

QString DatesGrid::text(int row, int column) const {
    return item(row, column)->text();
}

void DatesGrid::setColumnWidthTwips(int column, int twips, const Twips &units) {
    m_columnTwips[column] = twips;
    setColumnWidth(column, units.px(twips));
}

int DatesGrid::columnWidthTwips(int column) const {
    return m_columnTwips.value(column);
}

void DatesGrid::place(const Twips &units, int left, int top, int width, int height) {
    setGeometry(units.rect(left, top, width, height));
    setWidthTwips(width);
    setFont(ClassicFont(8.25, true));
    // The rows share the grid's height so none is hidden.
    const int rowHeight = this->height() / rowCount();
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, rowHeight);
}

void DatesGrid::fitColumns(const Twips &units) {
    // The grid reports its width as a single-precision number; the quotient is
    // taken in double precision, so a width that a float cannot hold exactly
    // rounds as the classic grid would.
    const std::int16_t a = RoundToInteger(double(float(widthTwips())) / 5);
    setColumnWidthTwips(0, std::int16_t(2 * a), units);
    for (int column = 1; column < columnCount(); ++column)
        setColumnWidthTwips(column, a, units);
}

} // namespace tavelor
