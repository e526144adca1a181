#pragma once

#include <QDate>
#include <QTime>

namespace tavelor {

// Source of the current date and time. Windows and commands receive one so that
// tests can pin "today" instead of depending on the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    // The current date (time of day zero).
    virtual QDate Today() const = 0;
    // The current time of day.
    virtual QTime CurrentTime() const = 0;
};

} // namespace tavelor
