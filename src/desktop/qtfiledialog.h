#pragma once

#include "services/services.h"

namespace tavelor {

// The toolkit's save dialog, in the user's language; it asks before replacing a file.
class QtFileDialog final : public FileDialogService {
public:
    QString askSaveFileName(const QString &title, const QString &suggestedPath,
                            const QString &filter, const QString &defaultSuffix) override;
    QString defaultSaveFolder() const override;
};

} // namespace tavelor
