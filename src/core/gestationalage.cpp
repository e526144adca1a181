#include "gestationalage.h"

#include "conversions.h"

namespace tavelor {

QDate DayAtAge(QDate start, GestationalAge age) {
    return AddDays(start, age.days - AmenorrhoeaBeforeStartDays);
}

GestationalAge AgeOn(QDate start, QDate day) {
    return {int(start.daysTo(day)) + AmenorrhoeaBeforeStartDays};
}

QDate StartForAge(QDate day, GestationalAge age) {
    return AddDays(day, -(age.days - AmenorrhoeaBeforeStartDays));
}

} // namespace tavelor
