#pragma once

#include "services.h"

class QWidget;

namespace tavelor {

// Message boxes drawn by Qt, modal to the whole program.
class QtMessageBox final : public MessageBoxService {
public:
    int Show(const QString &text, int style, const QString &title) override;
};

} // namespace tavelor
