#pragma once

#include <QRect>

class QWidget;

namespace tavelor {

// The room a top-level window's client may take on its screen: the screen's free
// area less the window's frame. The frame the window manager adds is known only
// once the window is shown; until then, the style's title bar and borders. Empty
// without a screen.
QRect ClientRoom(const QWidget &window);

} // namespace tavelor
