#pragma once

#include "services/services.h"

class QMessageBox;

namespace tavelor {

// Message boxes drawn by Qt, modal to the whole program.
class QtMessageBox final : public MessageBoxService {
public:
    BoxAnswer show(const QString &text, BoxStyles style, const QString &title) override;
    // Gives a box the text, title, icon and buttons of a style.
    static void Prepare(QMessageBox &box, const QString &text, BoxStyles style,
                        const QString &title);
};

} // namespace tavelor
