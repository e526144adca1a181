#include "dialogs.h"

#include "services/services.h"
#include "tavelor/version.h"

namespace tavelor {

QString FormulaText() {
    return QStringLiteral(
        "J = Int(35.72 + (1.082 * Sqr(LCC)) + (1.472 * LCC) - (0.09749 * LCC ^ 2 / Sqr(LCC)))");
}

QString FormulaTitle() {
    return QStringLiteral("FORMULE DE WISSER = Jours d'aménorhée selon LCC");
}

QString AboutText() {
    return QStringLiteral("Tavelor, version %1\r\n"
                          "Calcule l'âge gestationnel et la date de conception à partir de "
                          "la longueur crânio-caudale (formule de Wisser).")
        .arg(QLatin1String(Version));
}

void FormulaCommand(MessageBoxService &boxes) {
    boxes.show(FormulaText(), BoxStyle::OkOnly | BoxStyle::Information, FormulaTitle());
}

void AboutCommand(MessageBoxService &boxes) {
    boxes.show(AboutText(), BoxStyle::OkOnly | BoxStyle::Information, QStringLiteral("A Propos"));
}

void QuitCommand(MessageBoxService &boxes, ProgramEnd &programEnd) {
    const BoxAnswer answer =
        boxes.show(QStringLiteral("Voulez vous vraiment quitter le Programme ?"),
                   BoxStyle::OkCancel | BoxStyle::Question, QStringLiteral("KENAVO"));
    if (answer == BoxAnswer::Ok)
        programEnd.endProgram();
}

} // namespace tavelor
