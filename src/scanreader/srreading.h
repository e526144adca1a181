#pragma once

// What an ultrasound machine's obstetric structured report says, read with DCMTK
// and handed over as plain JSON: the reading process's whole answer. It judges
// nothing (units, fetuses, which value to use): the program does, from the JSON.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class DcmItem;

namespace tavelor::scanreader {

// One report file: {"file", "patient", "studyDate", "manufacturer", "model",
// "lastPeriod", "declaredFetuses", "fetuses": [{"id", "measurements": [{"kind",
// "value", "unit", "mean", "selected"}]}], "unrecognised"}; or {"file",
// "problem": kind} where kind is "unreadable", "not-dicom", "not-sr",
// "not-obstetric" or "corrupt".
QJsonObject ReadReportFile(const QString &path);
// The same from a dataset already received (the network hands one over).
QJsonObject ReadReportDataset(DcmItem &dataset, const QString &file);
// A DICOMDIR: each structured report it lists, read; an entry whose path leaves
// the folder or names no file gives {"file", "problem": "outside"|"missing"}.
QJsonArray ReadDicomDir(const QString &path);
// Whether the file is a DICOMDIR (by its media storage class).
bool IsDicomDir(const QString &path);

} // namespace tavelor::scanreader
