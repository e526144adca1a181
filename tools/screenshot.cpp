// Renders the main window to PNG files: after start-up, at LCC 55 and at LCC 100.
// Usage: tavelor_screenshot OUTPUT_DIR
#include "platform/services.h"
#include "ui/appsetup.h"
#include "ui/form1.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScrollBar>
#include <QTest>

namespace {

class FixedClock final : public tavelor::Clock {
public:
    QDate Today() const override { return QDate(2024, 3, 1); }
    QTime CurrentTime() const override { return QTime(14, 7, 9); }
};

class SilentServices final : public tavelor::MessageBoxService,
                             public tavelor::ProgramLauncher,
                             public tavelor::ProgramInfo,
                             public tavelor::ProgramEnd {
public:
    int Show(const QString &, int, const QString &) override { return tavelor::BoxAnswer::Cancel; }
    qint64 LaunchProgram(const QString &, int) override { return 0; }
    QString ProgramDirectory() const override { return QDir::tempPath(); }
    QString ExecutableBaseName() const override { return QStringLiteral("tavelor"); }
    QString UserDataDirectory() const override { return QDir::tempPath(); }
    void EndProgram() override {}
};

} // namespace

int main(int argc, char *argv[]) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QApplication app(argc, argv);
    tavelor::ConfigureApplication(app);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());

    FixedClock clock;
    SilentServices silent;
    tavelor::Services services{clock, silent, silent, silent, silent};
    tavelor::Form1 window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    auto *scroll = window.findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    const auto save = [&](const char *name) {
        QApplication::processEvents();
        return window.grab().save(out.filePath(QLatin1String(name)));
    };
    bool ok = save("tavelor-startup.png");
    window.PresetTwelveWeeks();
    ok = save("tavelor-lcc55.png") && ok;
    scroll->setValue(100);
    ok = save("tavelor-lcc100.png") && ok;
    return ok ? 0 : 1;
}
