#pragma once

#include "services/services.h"

class QPrinter;

namespace tavelor {

// The toolkit's print preview on an A4 page; its print button opens the
// system's print dialog. Works with no printer installed.
class QtPrintPreview final : public PrintPreviewService {
public:
    void showPreview(const QString &title, const QString &documentName,
                     const std::function<void(QPagedPaintDevice &)> &paint) override;
    // A4 without margins (the pages draw their own), the job named.
    static void Prepare(QPrinter &printer, const QString &documentName);
};

} // namespace tavelor
