#include "scanreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace tavelor {

namespace {

using Kind = ReportRefusal::Kind;

std::optional<Kind> problemNamed(const QString &name) {
    static const QList<std::pair<QString, Kind>> names{
        {QStringLiteral("unreadable"), Kind::Unreadable},
        {QStringLiteral("not-dicom"), Kind::NotDicom},
        {QStringLiteral("not-sr"), Kind::NotStructuredReport},
        {QStringLiteral("not-obstetric"), Kind::NotObstetric},
        {QStringLiteral("corrupt"), Kind::Corrupt},
        {QStringLiteral("outside"), Kind::OutsideFolder},
        {QStringLiteral("missing"), Kind::Missing},
        {QStringLiteral("device"), Kind::DeviceNotAllowed},
        {QStringLiteral("too-large"), Kind::TooLarge},
    };
    for (const auto &[text, kind] : names)
        if (text == name)
            return kind;
    return std::nullopt;
}

// Millimetres from a UCUM unit the machines use for lengths; none for any other.
std::optional<double> millimetres(double value, const QString &unit) {
    if (unit == QLatin1String("mm"))
        return value;
    // To the hundredth: 6.24 cm is 62.4 mm, not 62.400000000000006.
    if (unit == QLatin1String("cm"))
        return std::round(value * 1000) / 100;
    return std::nullopt;
}

struct Value {
    double mm = 0;
    bool mean = false;
    bool selected = false;
};

// The machine's mean when it derived one, else the value the user chose, else
// the only one; several with neither are all listed, none used.
ReportedMeasure measureOf(const QList<Value> &values) {
    ReportedMeasure measure;
    auto used = std::find_if(values.cbegin(), values.cend(), [](const Value &v) { return v.mean; });
    if (used == values.cend())
        used =
            std::find_if(values.cbegin(), values.cend(), [](const Value &v) { return v.selected; });
    if (used == values.cend() && values.size() == 1)
        used = values.cbegin();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it == used)
            measure.used = it->mm;
        else
            measure.others << it->mm;
    }
    return measure;
}

std::optional<QDate> isoDate(const QJsonValue &value) {
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// One report, or why it fills nothing.
std::variant<ScanReport, ReportRefusal> judge(const QJsonObject &object) {
    const QString file = object[QStringLiteral("file")].toString();
    if (object.contains(QStringLiteral("problem"))) {
        const std::optional<Kind> kind = problemNamed(object[QStringLiteral("problem")].toString());
        return ReportRefusal{kind.value_or(Kind::NoAnswer), file, {}, 0, 0, {}};
    }
    ScanReport report;
    report.file = file;
    report.patient = object[QStringLiteral("patient")].toString();
    report.scanDate = isoDate(object[QStringLiteral("studyDate")]).value_or(QDate());
    report.manufacturer = object[QStringLiteral("manufacturer")].toString();
    report.model = object[QStringLiteral("model")].toString();
    report.lastPeriod = isoDate(object[QStringLiteral("lastPeriod")]);
    report.unrecognised = object[QStringLiteral("unrecognised")].toInt();
    for (const auto &f : object[QStringLiteral("fetuses")].toArray()) {
        QList<Value> crl;
        QList<Value> hc;
        QList<Value> bpd;
        for (const auto &m : f[QStringLiteral("measurements")].toArray()) {
            const QString unit = m[QStringLiteral("unit")].toString();
            const std::optional<double> mm =
                millimetres(m[QStringLiteral("value")].toDouble(), unit);
            if (!mm)
                return ReportRefusal{Kind::UnknownUnit, file, unit, 0, 0, {}};
            const Value value{*mm, m[QStringLiteral("mean")].toBool(),
                              m[QStringLiteral("selected")].toBool()};
            const QString kind = m[QStringLiteral("kind")].toString();
            (kind == QLatin1String("crl") ? crl : kind == QLatin1String("hc") ? hc : bpd) << value;
        }
        report.fetuses.append(
            {f[QStringLiteral("id")].toString(), measureOf(crl), measureOf(hc), measureOf(bpd)});
    }
    const auto found = int(report.fetuses.size());
    if (found >= 3)
        return ReportRefusal{Kind::ThreeOrMore, file, {}, 0, found, {}};
    if (object.contains(QStringLiteral("declaredFetuses"))) {
        const int declared = object[QStringLiteral("declaredFetuses")].toInt();
        if (declared != found)
            return ReportRefusal{Kind::FetusCount, file, {}, declared, found, {}};
    }
    // As the sheet orders twins: the longer first.
    std::stable_sort(report.fetuses.begin(), report.fetuses.end(),
                     [](const ReportedFetus &a, const ReportedFetus &b) {
                         return a.crl.used.value_or(-1) > b.crl.used.value_or(-1);
                     });
    return report;
}

} // namespace

ReportReading ReadReportAnswer(const QByteArray &json) {
    ReportReading reading;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object()[QStringLiteral("reports")].isArray()) {
        reading.refusals.append({Kind::NoAnswer, {}, {}, 0, 0, {}});
        return reading;
    }
    for (const auto &value : document.object()[QStringLiteral("reports")].toArray()) {
        std::variant<ScanReport, ReportRefusal> judged = judge(value.toObject());
        if (auto *report = std::get_if<ScanReport>(&judged))
            reading.reports.append(std::move(*report));
        else
            reading.refusals.append(std::get<ReportRefusal>(judged));
    }
    return reading;
}

ReportOrigin OriginOf(const ScanReport &report) {
    return {report.scanDate,
            QStringList{report.manufacturer, report.model}.join(u' ').simplified()};
}

ReportReading ReadReceivedLine(const QByteArray &line, const QDateTime &receivedAt) {
    ReportReading reading;
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QString sender = object[QStringLiteral("from")].toString();
    if (object[QStringLiteral("received")].isObject()) {
        std::variant<ScanReport, ReportRefusal> judged =
            judge(object[QStringLiteral("received")].toObject());
        if (auto *report = std::get_if<ScanReport>(&judged)) {
            report->receivedAt = receivedAt;
            report->sender = sender;
            reading.reports.append(std::move(*report));
        } else {
            reading.refusals.append(std::get<ReportRefusal>(judged));
            reading.refusals.last().sender = sender;
        }
    } else if (object[QStringLiteral("refused")].isString()) {
        const std::optional<Kind> kind = problemNamed(object[QStringLiteral("refused")].toString());
        ReportRefusal refusal{kind.value_or(Kind::NoAnswer), {}, {}, 0, 0, sender};
        reading.refusals.append(refusal);
    }
    return reading;
}

bool IsValidAeTitle(const QString &title) {
    if (title.size() > 16 || title.trimmed().isEmpty())
        return false;
    return std::all_of(title.cbegin(), title.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u' ' || c == u'-' || c == u'_' || c == u'.';
    });
}

bool IsValidDevice(const QString &device) {
    if (IsValidAeTitle(device) && !device.contains(u' '))
        return true;
    // An IPv6 address: hexadecimal digits and colons.
    return device.size() <= 45 && device.contains(u':') &&
           std::all_of(device.cbegin(), device.cend(), [](QChar c) {
               return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f') || c == u':' ||
                      c == u'.';
           });
}

DatingInputs DatingInputsFrom(const ScanReport &report) {
    DatingInputs inputs;
    inputs.scanDate = report.scanDate;
    if (!report.fetuses.isEmpty())
        inputs.lcc = report.fetuses[0].crl.used;
    if (report.fetuses.size() == 2) {
        inputs.twins = true;
        inputs.secondLcc = report.fetuses[1].crl.used;
    }
    for (const ReportedFetus &fetus : report.fetuses)
        if (const std::optional<double> hc = fetus.headCircumference.used)
            inputs.headCircumference = std::max(inputs.headCircumference.value_or(0), *hc);
    if (report.lastPeriod) {
        inputs.lastPeriod = report.lastPeriod;
        inputs.lastPeriodReliable = false;
    }
    return inputs;
}

} // namespace tavelor
