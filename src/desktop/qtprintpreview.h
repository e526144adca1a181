#pragma once

#include "services/services.h"

namespace tavelor {

// The toolkit's print preview on an A4 page; its print button opens the
// system's print dialog. Works with no printer installed.
class QtPrintPreview final : public PrintPreviewService {
public:
    void showPreview(const QString &title,
                     const std::function<void(QPagedPaintDevice &)> &paint) override;
};

} // namespace tavelor
