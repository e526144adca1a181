#include "lccchartwidget.h"

#include "output/lccchart.h"

#include <QPainter>

namespace tavelor {

LccChartWidget::LccChartWidget(QWidget *parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LccChartWidget::showSheet(const std::optional<DatingSheet> &sheet) {
    m_sheet = sheet;
    setAccessibleDescription(m_sheet ? ChartDescription(*m_sheet) : QString());
    update();
}

QSize LccChartWidget::sizeHint() const {
    const int line = fontMetrics().height();
    // Small enough to follow the other tabs' size rather than set it.
    return {30 * line, 20 * line};
}

void LccChartWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    PaintLccChart(painter, rect(), m_sheet ? &*m_sheet : nullptr,
                  font().pixelSize() > 0 ? font().pixelSize() : fontMetrics().height() * 0.8);
}

} // namespace tavelor
