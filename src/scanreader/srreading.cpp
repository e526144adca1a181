#include "srreading.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmsr/dsrdoc.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <QMap>
#include <QStringList>

#include <charconv>
#include <optional>

namespace tavelor::scanreader {

namespace {

QString text(const OFString &value) {
    return QString::fromUtf8(value.c_str(), qsizetype(value.length())).trimmed();
}

bool isCode(const DSRCodedEntryValue &code, const char *scheme, const char *value) {
    return code.getCodeValue() == value && code.getCodingSchemeDesignator() == scheme;
}

// Decimal strings are read as DICOM writes them, whatever the locale.
std::optional<double> decimal(const OFString &value) {
    const QByteArray trimmed = QByteArray(value.c_str()).trimmed();
    double number = 0;
    const auto [end, error] =
        std::from_chars(trimmed.constData(), trimmed.constData() + trimmed.size(), number);
    if (error != std::errc() || end != trimmed.constData() + trimmed.size() || trimmed.isEmpty())
        return std::nullopt;
    return number;
}

QString isoDate(const OFString &da) {
    const QString value = text(da);
    if (value.size() != 8)
        return {};
    return value.left(4) + u'-' + value.mid(4, 2) + u'-' + value.right(2);
}

const char *measurementKind(const DSRCodedEntryValue &name) {
    if (isCode(name, "LN", "11957-8"))
        return "crl";
    if (isCode(name, "LN", "11984-2"))
        return "hc";
    if (isCode(name, "LN", "11820-8"))
        return "bpd";
    return nullptr;
}

bool isFetusId(const DSRCodedEntryValue &name) {
    return isCode(name, "DCM", "121030") || isCode(name, "LN", "11951-1");
}

bool isMean(const DSRCodedEntryValue &value) {
    return isCode(value, "SCT", "373098007") || isCode(value, "SRT", "R-00317");
}

struct Found {
    QMap<QString, QJsonArray> fetuses; // by fetus identifier; "" when none is given
    QStringList order;
    QString lastPeriod;
    std::optional<int> declaredFetuses;
    int unrecognised = 0;
    bool badNumber = false;
};

void measurement(DSRDocumentTree &tree, const QString &fetus, Found &found) {
    DSRContentItem &item = tree.getCurrentContentItem();
    const DSRCodedEntryValue name = item.getConceptName();
    const DSRNumericMeasurementValue *number = item.getNumericValuePtr();
    if (number == nullptr)
        return;
    const std::optional<double> value = decimal(number->getNumericValue());
    const QString unit = text(number->getMeasurementUnit().getCodeValue());
    if (isCode(name, "LN", "11878-6")) {
        if (value)
            found.declaredFetuses = int(*value);
        return;
    }
    const char *kind = measurementKind(name);
    if (kind == nullptr) {
        ++found.unrecognised;
        return;
    }
    if (!value) {
        found.badNumber = true;
        return;
    }
    // The machine says which of several values it derived or the user chose.
    bool mean = false;
    bool selected = false;
    if (tree.gotoChild() > 0) {
        do {
            DSRContentItem &modifier = tree.getCurrentContentItem();
            const DSRCodedEntryValue *code = modifier.getCodeValuePtr();
            if (isCode(modifier.getConceptName(), "DCM", "121401") && code && isMean(*code))
                mean = true;
            if (isCode(modifier.getConceptName(), "DCM", "121404"))
                selected = true;
        } while (tree.gotoNext() > 0);
        tree.goUp();
    }
    if (!found.fetuses.contains(fetus))
        found.order << fetus;
    found.fetuses[fetus].append(QJsonObject{{QStringLiteral("kind"), QLatin1String(kind)},
                                            {QStringLiteral("value"), *value},
                                            {QStringLiteral("unit"), unit},
                                            {QStringLiteral("mean"), mean},
                                            {QStringLiteral("selected"), selected}});
}

// The children of the node under the cursor; the cursor comes back to it. A
// fetus is named by its observation context, which holds for its siblings and
// everything below them, never by its order in the file.
void walkChildren(DSRDocumentTree &tree, QString fetus, Found &found) {
    if (tree.gotoChild() == 0)
        return;
    const size_t first = tree.getNodeID();
    do {
        DSRContentItem &item = tree.getCurrentContentItem();
        if (item.getRelationshipType() == DSRTypes::RT_hasObsContext &&
            item.getValueType() == DSRTypes::VT_Text && isFetusId(item.getConceptName()))
            fetus = text(item.getStringValue());
    } while (tree.gotoNext() > 0);
    tree.gotoNode(first);
    do {
        DSRContentItem &item = tree.getCurrentContentItem();
        switch (item.getValueType()) {
        case DSRTypes::VT_Num:
            measurement(tree, fetus, found);
            break;
        case DSRTypes::VT_Date:
            if (isCode(item.getConceptName(), "LN", "11955-2"))
                found.lastPeriod = isoDate(item.getStringValue());
            break;
        case DSRTypes::VT_Container:
            walkChildren(tree, fetus, found);
            break;
        default:
            break;
        }
    } while (tree.gotoNext() > 0);
    tree.goUp();
}

QJsonObject problem(const QString &file, const char *kind) {
    return {{QStringLiteral("file"), file}, {QStringLiteral("problem"), QLatin1String(kind)}};
}

QString element(DcmItem &dataset, const DcmTagKey &tag) {
    OFString value;
    return dataset.findAndGetOFStringArray(tag, value).good() ? text(value) : QString();
}

// "DUPONT^Marie^^^" → "DUPONT Marie"; the alphabetic group only.
QString personName(const QString &pn) {
    return pn.section(u'=', 0, 0).split(u'^', Qt::SkipEmptyParts).join(u' ').simplified();
}

bool isStructuredReport(const QString &sopClass) {
    return sopClass == QLatin1String(UID_BasicTextSRStorage) ||
           sopClass == QLatin1String(UID_EnhancedSRStorage) ||
           sopClass == QLatin1String(UID_ComprehensiveSRStorage);
}

bool hasPart10Preamble(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(132);
    return head.size() == 132 && head.mid(128) == "DICM";
}

} // namespace

QJsonObject ReadReportDataset(DcmItem &dataset, const QString &file) {
    const QString sopClass = element(dataset, DCM_SOPClassUID);
    if (!isStructuredReport(sopClass))
        return problem(file, "not-sr");
    // A dataset received over the network fails the document's own check of this
    // UID (its other UIDs only warn); the value, trimmed, is put back as read.
    dataset.putAndInsertString(DCM_SOPClassUID, sopClass.toLatin1().constData());
    // Names in ISO_IR 100 and ISO_IR 192 alike arrive as UTF-8.
    if (dataset.convertToUTF8().bad())
        return problem(file, "corrupt");
    DSRDocument document;
    if (document
            .read(dataset, DSRTypes::RF_ignoreRelationshipConstraints |
                               DSRTypes::RF_acceptUnknownRelationshipType)
            .bad())
        return problem(file, "corrupt");
    DSRDocumentTree &tree = document.getTree();
    if (tree.gotoRoot() == 0 ||
        !isCode(tree.getCurrentContentItem().getConceptName(), "DCM", "125000"))
        return problem(file, "not-obstetric");
    Found found;
    walkChildren(tree, QString(), found);
    if (found.badNumber)
        return problem(file, "corrupt");

    QJsonArray fetuses;
    for (const QString &id : std::as_const(found.order))
        fetuses.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("measurements"), found.fetuses[id]}});
    QString studyDate = element(dataset, DCM_StudyDate);
    if (studyDate.isEmpty())
        studyDate = element(dataset, DCM_ContentDate);
    QJsonObject report{
        {QStringLiteral("file"), file},
        {QStringLiteral("patient"), personName(element(dataset, DCM_PatientName))},
        {QStringLiteral("studyDate"), isoDate(OFString(studyDate.toUtf8().constData()))},
        {QStringLiteral("manufacturer"), element(dataset, DCM_Manufacturer)},
        {QStringLiteral("model"), element(dataset, DCM_ManufacturerModelName)},
        {QStringLiteral("fetuses"), fetuses},
        {QStringLiteral("unrecognised"), found.unrecognised},
    };
    if (!found.lastPeriod.isEmpty())
        report.insert(QStringLiteral("lastPeriod"), found.lastPeriod);
    if (found.declaredFetuses)
        report.insert(QStringLiteral("declaredFetuses"), *found.declaredFetuses);
    return report;
}

QJsonObject ReadReportFile(const QString &path) {
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
        return problem(path, "unreadable");
    // Media and exports carry the file meta header: anything else is not ours.
    if (!hasPart10Preamble(path))
        return problem(path, "not-dicom");
    DcmFileFormat format;
    // A truncated or damaged file is refused whole, never read in part.
    if (format.loadFile(OFFilename(QFile::encodeName(path).constData())).bad())
        return problem(path, "corrupt");
    return ReadReportDataset(*format.getDataset(), path);
}

bool IsDicomDir(const QString &path) {
    if (!hasPart10Preamble(path))
        return false;
    DcmFileFormat format;
    if (format
            .loadFile(OFFilename(QFile::encodeName(path).constData()), EXS_Unknown, EGL_noChange,
                      4096, ERM_metaOnly)
            .bad())
        return false;
    OFString sopClass;
    format.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, sopClass);
    return sopClass == UID_MediaStorageDirectoryStorage;
}

namespace {

// A component of a referenced path as the stick shows it: FAT names compare
// without case.
QString entryNamed(const QDir &dir, const QString &component) {
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (name.compare(component, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

void collectRecords(DcmDirectoryRecord *record, const QDir &root, QJsonArray &reports) {
    for (DcmDirectoryRecord *child = record->nextSub(nullptr); child != nullptr;
         child = record->nextSub(child)) {
        OFString fileId;
        if (child->getRecordType() == ERT_SRDocument &&
            child->findAndGetOFStringArray(DCM_ReferencedFileID, fileId).good()) {
            const QStringList components = text(fileId).split(u'\\', Qt::SkipEmptyParts);
            QDir dir = root;
            QString shown = components.join(u'/');
            bool outside = components.isEmpty();
            QString found;
            for (qsizetype i = 0; i < components.size() && !outside; ++i) {
                const QString &c = components[i];
                if (c == QLatin1String("..") || c == QLatin1String(".") || c.contains(u'/')) {
                    outside = true;
                    break;
                }
                const QString name = entryNamed(dir, c);
                if (name.isEmpty())
                    break;
                if (i + 1 == components.size())
                    found = dir.filePath(name);
                else if (!dir.cd(name))
                    break;
            }
            if (outside)
                reports.append(problem(root.filePath(shown), "outside"));
            else if (found.isEmpty())
                reports.append(problem(root.filePath(shown), "missing"));
            else
                reports.append(ReadReportFile(found));
        }
        collectRecords(child, root, reports);
    }
}

} // namespace

QJsonArray ReadDicomDir(const QString &path) {
    DcmDicomDir dicomDir(QFile::encodeName(path).constData());
    QJsonArray reports;
    if (dicomDir.error().bad()) {
        reports.append(problem(path, "corrupt"));
        return reports;
    }
    collectRecords(&dicomDir.getRootRecord(), QFileInfo(path).absoluteDir(), reports);
    return reports;
}

} // namespace tavelor::scanreader
