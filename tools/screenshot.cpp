// Renders the windows to PNG files: the main window after start-up, at LCC 55 and
// at LCC 100; the dating sheet at 84 mm for a scan 30 days ago.
// Usage: tavelor_screenshot OUTPUT_DIR
#include "support/windowfixture.h"
#include "ui/datefield.h"
#include "ui/datingsheetwindow.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());

    tavelor::testing::WindowFixture fixture;
    fixture.fakes.boxes.answer = tavelor::BoxAnswer::Cancel;
    tavelor::Form1 &window = fixture.window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    const auto save = [&](const char *name) {
        QApplication::processEvents();
        return window.grab().save(out.filePath(QLatin1String(name)));
    };
    bool ok = save("tavelor-startup.png");
    window.PresetTwelveWeeks();
    ok = save("tavelor-lcc55.png") && ok;
    fixture.scroll()->setValue(100);
    ok = save("tavelor-lcc100.png") && ok;

    fixture.scroll()->setValue(84);
    window.OpenDatingSheet();
    tavelor::DatingSheetWindow *sheet = window.datingSheet();
    if (!QTest::qWaitForWindowExposed(sheet))
        return 1;
    sheet->findChild<tavelor::DateField *>(QStringLiteral("sheetScanDate"))
        ->setDate(fixture.fakes.clock.today.addDays(-30));
    QApplication::processEvents();
    ok = sheet->grab().save(out.filePath(QStringLiteral("tavelor-sheet-84.png"))) && ok;
    return ok ? 0 : 1;
}
