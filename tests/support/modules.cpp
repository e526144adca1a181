// Linked into the tests that print or write a calendar file: the parts the
// program loads on demand come from this build, as they come from beside the
// executable for the program.
#include "services/ondemand.h"

#include <QtGlobal>

namespace {

void useTheBuildsModules() {
    tavelor::SetModuleDirectory(QStringLiteral(TAVELOR_MODULE_DIR));
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(useTheBuildsModules)
