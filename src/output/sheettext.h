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

// What was entered, one fact a line: scan date, lengths, reference formula and
// its reading, last period, assisted conception.
QList<SheetFact> SheetFacts(const SheetDocument &document);
// "12/03/2026, cycle de 30 jours, fiable".
QString LastPeriodText(const DatingInputs &inputs);
// The dating retained: its DDG, source, term and today's age.
QList<SheetFact> DecisionFacts(const DatingSheet &sheet);
// Every date given, with its DDG, age today, term and gap with the retained DDG.
QList<QStringList> CandidateRows(const DatingSheet &sheet);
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
