#include "ondemandprintpreview.h"

#include "qtprintpreview.h"
#include "services/ondemand.h"

namespace tavelor {

PrintOutcome
OnDemandPrintPreview::showPreview(const QString &title, const QString &documentName,
                                  const std::function<void(QPagedPaintDevice &)> &paint) {
    if (!m_preview) {
        const auto make =
            reinterpret_cast<PrintPreviewFactory>(ModuleFunction(PrintModule, PrintPreviewEntry));
        if (!make) {
            PrintOutcome unavailable;
            unavailable.result = PrintOutcome::Result::Unavailable;
            return unavailable;
        }
        m_preview = make();
    }
    return m_preview->showPreview(title, documentName, paint);
}

} // namespace tavelor
