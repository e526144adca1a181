#pragma once

#include "services/clock.h"

namespace tavelor {

// The computer's own clock, in local time.
class SystemClock final : public Clock {
public:
    QDate Today() const override;
    QTime CurrentTime() const override;
};

} // namespace tavelor
