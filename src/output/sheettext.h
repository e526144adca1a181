#pragma once

#include "core/datingsheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavelor {

// A dating sheet as it leaves the program: the core's values and the program's
// version, which the page and the clipboard texts print.
struct SheetDocument {
    DatingSheet sheet;
    QString version;
};

struct SheetFact {
    QString label;
    QString value;
};

// The facts, one a line: scan date, length, age at the scan, conception date,
// age on the day of computing with that date.
QList<SheetFact> SheetFacts(const SheetDocument &document);
// The formulas table: a title row, then one row per formula (name, age at the
// scan, conception, gap, domain). Without a sheet, only names and domains.
QList<QStringList> FormulaRows(const std::optional<DatingSheet> &sheet);
QList<QStringList> FormulaRows(const SheetDocument &document);
// The notice and the warnings, one sentence each.
QStringList SheetMessages(const DatingSheet &sheet);
// The dates table's texts, row by row.
QList<QStringList> TableRows(const SheetDocument &document);
QString SheetHeading();
QString SheetFooter(const SheetDocument &document);

// For a plain-text record: one fact a line, then the tables as aligned text.
QString SheetPlainText(const SheetDocument &document);
// For a word processor: the same, with real tables.
QString SheetHtml(const SheetDocument &document);

// "fiche-datation-2024-01-12.pdf"
QString SuggestedPdfName(const SheetDocument &document);

} // namespace tavelor
