#pragma once

#include "services/services.h"

namespace tavelor {

// The print preview, its module loaded on the first print: the program starts
// without the toolkit's print support.
class OnDemandPrintPreview final : public PrintPreviewService {
public:
    PrintOutcome showPreview(const QString &title, const QString &documentName,
                             const std::function<void(QPagedPaintDevice &)> &paint) override;

private:
    PrintPreviewService *m_preview = nullptr;
};

} // namespace tavelor
