#pragma once

#include "services/services.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavelor {

// What a save asks and says, and how it writes.
struct SaveRequest {
    QString title;
    QString name; // proposed in the default folder
    QString filter;
    QString suffix; // "pdf": added to a name that has no such ending
    QString failed; // "La fiche n'a pas pu être enregistrée"
    QString boxTitle;
    // Writes the file; on failure gives the cause as one French sentence.
    std::function<std::optional<QString>(const QString &)> write;
};

// Asks where to save and writes there. A failed save says why, then asks again
// where to save, until the file is written (its path is returned) or the user
// gives up (none).
std::optional<QString> SaveAs(FileDialogService &dialogs, MessageBoxService &boxes,
                              const SaveRequest &request);

} // namespace tavelor
