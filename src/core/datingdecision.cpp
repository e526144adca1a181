#include "datingdecision.h"

#include "conversions.h"

#include <QtGlobal>

#include <cmath>

namespace tavelor {

QDate StartFromAssistedConception(AssistedConception kind, QDate date) {
    switch (kind) {
    case AssistedConception::None:
        return {};
    case AssistedConception::Insemination:
    case AssistedConception::Retrieval:
        return date;
    case AssistedConception::TransferDay2:
        return AddDays(date, -2);
    case AssistedConception::TransferDay3:
        return AddDays(date, -3);
    case AssistedConception::TransferDay5:
        return AddDays(date, -5);
    case AssistedConception::TransferDay6:
        break;
    }
    return AddDays(date, -6);
}

QDate StartFromLastPeriod(QDate lastPeriod, int cycleDays) {
    return AddDays(lastPeriod, cycleDays - LutealPhaseDays);
}

QDate TermDate(QDate start) {
    return AddMonths(start, 9);
}

double LengthDiscordancePercent(double first, double second) {
    const double larger = qMax(first, second);
    return larger > 0 ? 100.0 * qAbs(first - second) / larger : 0.0;
}

bool DiscordantTwins(double first, double second) {
    // In tenths of a millimetre, whole numbers: (larger - smaller) * 100 >= 10 * larger.
    const qint64 a = std::llround(first * 10);
    const qint64 b = std::llround(second * 10);
    return qAbs(a - b) * 100 >= TwinDiscordanceNoticePercent * qMax(a, b);
}

const ScanCorrectionThreshold &ThresholdAt(GestationalAge ageAtScan) {
    for (const ScanCorrectionThreshold &threshold : ScanCorrectionThresholds)
        if (!threshold.to || ageAtScan <= *threshold.to)
            return threshold;
    return ScanCorrectionThresholds.back();
}

DatingDecision DecideDating(const DecisionInputs &inputs) {
    using Rule = DatingDecision::Rule;
    DatingDecision decision;
    const auto retain = [&decision](DatingSource source, QDate start, Rule rule, int gap = 0) {
        decision.source = source;
        decision.start = start;
        decision.rule = rule;
        decision.gapDays = gap;
    };
    if (inputs.assistedStart) {
        if (inputs.scanStart) {
            const int gap = int(inputs.assistedStart->daysTo(*inputs.scanStart));
            retain(DatingSource::AssistedConception, *inputs.assistedStart,
                   Rule::AssistedConceptionBesideScan, gap);
            decision.threshold = ThresholdAt(AgeOn(*inputs.assistedStart, inputs.scanDate));
            decision.assistedFarFromScan = qAbs(gap) > decision.threshold->days;
        } else {
            retain(DatingSource::AssistedConception, *inputs.assistedStart,
                   Rule::AssistedConception);
        }
    } else if (inputs.lastPeriodStart && inputs.scanStart) {
        const int gap = int(inputs.lastPeriodStart->daysTo(*inputs.scanStart));
        if (!inputs.lastPeriodReliable) {
            retain(DatingSource::Scan, *inputs.scanStart, Rule::LastPeriodUnreliable, gap);
        } else {
            decision.threshold = ThresholdAt(AgeOn(*inputs.lastPeriodStart, inputs.scanDate));
            if (qAbs(gap) <= decision.threshold->days)
                retain(DatingSource::LastPeriod, *inputs.lastPeriodStart,
                       Rule::LastPeriodWithinThreshold, gap);
            else
                retain(DatingSource::Scan, *inputs.scanStart, Rule::ScanBeyondThreshold, gap);
        }
    } else if (inputs.scanStart) {
        retain(DatingSource::Scan, *inputs.scanStart, Rule::ScanAlone);
    } else if (inputs.lastPeriodStart) {
        retain(DatingSource::LastPeriod, *inputs.lastPeriodStart,
               inputs.measured ? Rule::LastPeriodOutsideDomain : Rule::LastPeriodAlone);
    } else {
        decision.rule = inputs.measured ? Rule::NothingOutsideDomain : Rule::NothingGiven;
    }

    const auto add = [&decision](DatingSource source, const std::optional<QDate> &start) {
        if (start)
            decision.candidates.append(
                {source, *start, decision.source ? int(decision.start.daysTo(*start)) : 0});
    };
    add(DatingSource::Scan, inputs.scanStart);
    add(DatingSource::LastPeriod, inputs.lastPeriodStart);
    add(DatingSource::AssistedConception, inputs.assistedStart);
    return decision;
}

} // namespace tavelor
