#pragma once

#include "core/datingsheet.h"

#include <QWidget>

namespace tavelor {

// The sheet's third tab: the chart of age against length, drawn by the page's
// own routine.
class LccChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit LccChartWidget(QWidget *parent = nullptr);
    // What to draw; none: the curves alone. It must stay valid until the next call.
    void show(const DatingSheet *sheet);
    using QWidget::show;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const DatingSheet *m_sheet = nullptr;
};

} // namespace tavelor
