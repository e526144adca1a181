#pragma once

#include "core/datestable.h"
#include "twips.h"

#include <QTableWidget>

namespace tavelor {

// Display-only grid with one fixed row and one fixed column. Cells are written
// like a classic grid: make a cell current by setting the row, then the column,
// then set the current cell's text. It takes no focus, click or key.
class DatesGrid : public QTableWidget {
    Q_OBJECT

public:
    DatesGrid(int rows, int columns, QWidget *parent = nullptr);

    void setRow(int row) { m_row = row; }
    void setCol(int column) { m_col = column; }
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setText(const QString &text);
    QString text(int row, int column) const;
    // Writes every cell, row by row, in the same way.
    void showTable(const DatesTable &table);

    // Widths kept in twips, as the layout gives them; pixels follow the screen.
    void setWidthTwips(int twips) { m_widthTwips = twips; }
    int widthTwips() const { return m_widthTwips; }
    void setColumnWidthTwips(int column, int twips, const Twips &units);
    int columnWidthTwips(int column) const;

    // Places the grid (twips) in the bold classic face, its rows sharing its height.
    void place(const Twips &units, int left, int top, int width, int height);
    // The label column takes two fifths of the width, each date column one fifth.
    void fitColumns(const Twips &units);

private:
    int m_row = 0;
    int m_col = 0;
    int m_widthTwips = 0;
    QList<int> m_columnTwips;
};

} // namespace tavelor
