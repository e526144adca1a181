#include "systemclock.h"

namespace tavelor {

QDate SystemClock::Today() const {
    return QDate::currentDate();
}

QTime SystemClock::CurrentTime() const {
    return QTime::currentTime();
}

} // namespace tavelor
