#pragma once

#include "core/datingsheet.h"

#include <QWidget>

#include <optional>

namespace tavelor {

// The sheet's chart of age against length, drawn by the page's own routine.
class LccChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit LccChartWidget(QWidget *parent = nullptr);
    // What to draw; none: the curves alone.
    void showSheet(const std::optional<DatingSheet> &sheet);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<DatingSheet> m_sheet;
};

} // namespace tavelor
