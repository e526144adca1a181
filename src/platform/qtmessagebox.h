#pragma once

#include "services.h"

class QMessageBox;

namespace tavelor {

// Message boxes drawn by Qt, modal to the whole program.
class QtMessageBox final : public MessageBoxService {
public:
    int Show(const QString &text, int style, const QString &title) override;
    // Gives a box the text, title, icon and buttons of a style value.
    static void Prepare(QMessageBox &box, const QString &text, int style, const QString &title);
};

} // namespace tavelor
