#include "screenroom.h"

#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace tavelor {

QRect ClientRoom(const QWidget &window) {
    const QScreen *screen = window.screen();
    if (!screen)
        return {};
    const QRect client = window.geometry();
    const QRect framed = window.frameGeometry();
    QMargins frame(client.left() - framed.left(), client.top() - framed.top(),
                   framed.right() - client.right(), framed.bottom() - client.bottom());
    if (!window.isVisible()) {
        const int border = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        frame = QMargins(border, title + border, border, border);
    }
    return screen->availableGeometry().marginsRemoved(frame);
}

} // namespace tavelor
