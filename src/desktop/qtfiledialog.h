#pragma once

#include "services/services.h"

namespace tavelor {

// The toolkit's save dialog, in the user's language; it asks before replacing the
// file it returns. It adds no suffix: the caller owns the name's ending.
class QtFileDialog final : public FileDialogService {
public:
    QString askOpenFileName(const QString &title, const QString &folder,
                            const QString &filter) override;
    QString askSaveFileName(const QString &title, const QString &suggestedPath,
                            const QString &filter) override;
    QString defaultSaveFolder() const override;
};

} // namespace tavelor
