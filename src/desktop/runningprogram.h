#pragma once

#include "services/services.h"

namespace tavelor {

// Facts about this running program, and the way to end it.
class RunningProgram final : public ProgramInfo, public ProgramEnd {
public:
    QString ProgramDirectory() const override;
    QString ExecutableBaseName() const override;
    QString userDataDirectory() const override;
    void endProgram() override;
};

} // namespace tavelor
