#pragma once

#include "core/datingsheet.h"

#include <QWidget>

class QLayout;
class QTableWidget;

namespace tavelor {

// The sheet's second tab: the pregnancy's calendar from the retained start of
// pregnancy, under the children in the home that the maternity leave depends on.
// Filled when shown: the dating's refresh stays light.
class CalendarTab : public QWidget {
    Q_OBJECT

public:
    explicit CalendarTab(QLayout *childrenRow, QWidget *parent = nullptr);
    // The sheet that retains a dating, or none: an empty calendar. It must stay
    // valid until the next call.
    void show(const DatingSheet *retained);
    using QWidget::show;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();

    QTableWidget *m_calendar = nullptr;
    const DatingSheet *m_sheet = nullptr;
    bool m_stale = true;
};

} // namespace tavelor
