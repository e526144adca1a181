#pragma once

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace tavelor {

// Writes a file atomically: what write() puts on the device replaces the file
// only once all of it is on disk; on failure nothing is left at the path and a
// file that stood there is untouched. write() gives false when it could not
// produce the content. On failure, gives one French sentence naming the cause
// ("Le disque est plein.").
std::optional<QString> SaveAtomically(const QString &path,
                                      const std::function<bool(QIODevice &)> &write);

// The cause of a failed save, as one French sentence; systemReason is the
// system's own words, used when no better cause is found.
QString SaveFailureSentence(const QString &path, const QString &systemReason);

} // namespace tavelor
