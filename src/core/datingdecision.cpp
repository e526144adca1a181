#include "datingdecision.h"

#include "conversions.h"

#include <QtGlobal>

namespace tavelor {

namespace {

QString daysText(int days) {
    const int count = qAbs(days);
    return IntegerText(count) + (count > 1 ? QStringLiteral(" jours") : QStringLiteral(" jour"));
}

QString assistedReason(const DecisionInputs &inputs, QDate retained) {
    if (!inputs.scanDdg)
        return QStringLiteral("Date de conception assistée connue : la plus exacte, elle est "
                              "retenue.");
    return QStringLiteral("Date de conception assistée connue : la plus exacte, elle est retenue "
                          "(écart de %1 avec l'échographie).")
        .arg(daysText(int(retained.daysTo(*inputs.scanDdg))));
}

} // namespace

QString SourceText(DatingSource source) {
    switch (source) {
    case DatingSource::Scan:
        return QStringLiteral("Échographie");
    case DatingSource::LastPeriod:
        return QStringLiteral("Dernières règles");
    case DatingSource::AssistedConception:
        break;
    }
    return QStringLiteral("Conception assistée");
}

QString AssistedConceptionText(AssistedConception kind) {
    switch (kind) {
    case AssistedConception::None:
        return QStringLiteral("Aucune");
    case AssistedConception::Insemination:
        return QStringLiteral("Insémination");
    case AssistedConception::Retrieval:
        return QStringLiteral("Ponction (FIV/ICSI)");
    case AssistedConception::TransferDay2:
        return QStringLiteral("Transfert J2");
    case AssistedConception::TransferDay3:
        return QStringLiteral("Transfert J3");
    case AssistedConception::TransferDay5:
        return QStringLiteral("Transfert J5");
    case AssistedConception::TransferDay6:
        break;
    }
    return QStringLiteral("Transfert J6");
}

QDate DdgFromAssistedConception(AssistedConception kind, QDate date) {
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

QDate DdgFromLastPeriod(QDate lastPeriod, int cycleDays) {
    return AddDays(lastPeriod, cycleDays - 14);
}

QDate TermDate(QDate ddg) {
    return AddMonths(ddg, 9);
}

int DaysOfAmenorrhoea(QDate ddg, QDate day) {
    return int(ddg.daysTo(day)) + 14;
}

double LengthDiscordancePercent(int first, int second) {
    const int larger = qMax(first, second);
    return larger > 0 ? 100.0 * qAbs(first - second) / larger : 0.0;
}

QString DiscordanceText(double percent) {
    return ProgramLocale().toString(percent, 'f', 1) + QStringLiteral(" %");
}

bool DiscordantTwins(int first, int second) {
    // In whole numbers: (larger - smaller) * 100 >= 10 * larger.
    const int larger = qMax(first, second);
    return qAbs(first - second) * 100 >= TwinDiscordanceNoticePercent * larger;
}

DatingDecision DecideDating(const DecisionInputs &inputs) {
    DatingDecision decision;
    if (inputs.assistedDdg) {
        decision.source = DatingSource::AssistedConception;
        decision.ddg = *inputs.assistedDdg;
        decision.reason = assistedReason(inputs, decision.ddg);
    } else if (inputs.lastPeriodDdg && inputs.scanDdg) {
        const int gap = int(inputs.lastPeriodDdg->daysTo(*inputs.scanDdg));
        if (!inputs.lastPeriodReliable) {
            decision.source = DatingSource::Scan;
            decision.ddg = *inputs.scanDdg;
            decision.reason = QStringLiteral("DDR non fiable (écart de %1 avec l'échographie) : "
                                             "datation échographique retenue.")
                                  .arg(daysText(gap));
        } else if (qAbs(gap) <= ScanCorrectionThresholdDays) {
            decision.source = DatingSource::LastPeriod;
            decision.ddg = *inputs.lastPeriodDdg;
            decision.reason = QStringLiteral("Écart de %1 avec l'échographie (%2 jours ou moins) : "
                                             "datation par la DDR retenue.")
                                  .arg(daysText(gap))
                                  .arg(ScanCorrectionThresholdDays);
        } else {
            decision.source = DatingSource::Scan;
            decision.ddg = *inputs.scanDdg;
            decision.reason = QStringLiteral("Écart de %1 avec la DDR (plus de %2 jours) : "
                                             "datation échographique retenue.")
                                  .arg(daysText(gap))
                                  .arg(ScanCorrectionThresholdDays);
        }
    } else if (inputs.scanDdg) {
        decision.source = DatingSource::Scan;
        decision.ddg = *inputs.scanDdg;
        decision.reason = QStringLiteral("Pas de DDR connue : datation échographique retenue.");
    } else if (inputs.lastPeriodDdg) {
        decision.source = DatingSource::LastPeriod;
        decision.ddg = *inputs.lastPeriodDdg;
        decision.reason =
            QStringLiteral("LCC hors du domaine de %1 (%2) : datation par la DDR "
                           "retenue%3.")
                .arg(inputs.scanFormula, inputs.scanDomain,
                     inputs.lastPeriodReliable ? QString()
                                               : QStringLiteral(", bien que non fiable"));
    } else {
        decision.reason = QStringLiteral("LCC hors du domaine de %1 (%2) et aucune autre date : "
                                         "pas de datation retenue.")
                              .arg(inputs.scanFormula, inputs.scanDomain);
    }

    const auto add = [&decision](DatingSource source, const std::optional<QDate> &ddg) {
        if (ddg)
            decision.candidates.append(
                {source, *ddg, decision.source ? int(decision.ddg.daysTo(*ddg)) : 0});
    };
    add(DatingSource::Scan, inputs.scanDdg);
    add(DatingSource::LastPeriod, inputs.lastPeriodDdg);
    add(DatingSource::AssistedConception, inputs.assistedDdg);
    return decision;
}

} // namespace tavelor
