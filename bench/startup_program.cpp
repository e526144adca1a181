// A start-up as the real program makes it, for the start-up benchmark: the same
// libraries and adapters as src/main.cpp (or, built with TAVELOR_STARTUP_BARE, a
// bare window on Qt Widgets alone). It prints its peak resident size once its
// window is exposed, then ends.
#ifndef TAVELOR_STARTUP_BARE
#include "desktop/desktoplauncher.h"
#include "desktop/qtfiledialog.h"
#include "desktop/qtmessagebox.h"
#include "desktop/qtpreferences.h"
#include "desktop/qtprintpreview.h"
#include "desktop/runningprogram.h"
#include "desktop/systemclock.h"
#include "ui/appsetup.h"
#include "ui/form1.h"
#include "ui/helpwindow.h"
#endif

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QWindow>

#include <cstdio>

namespace {

long peakKb() {
    // VmHWM: unlike getrusage's figure it does not carry over the parent's peak.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

class ReportWhenExposed final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            std::printf("%ld\n", peakKb());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
#ifdef TAVELOR_STARTUP_BARE
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    for (const char *title : {"&Fichier", "&Edition", "&Aide"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("x"));
    window.statusBar()->showMessage(QStringLiteral("Prêt"));
    window.resize(421, 420);
#else
    tavelor::ConfigureApplication(app);
    tavelor::SystemClock clock;
    tavelor::QtMessageBox messageBoxes;
    tavelor::DesktopLauncher desktop;
    tavelor::WindowedLauncher launcher(desktop, messageBoxes);
    tavelor::RunningProgram program;
    tavelor::QtFileDialog fileDialogs;
    tavelor::QtPrintPreview printPreview;
    tavelor::QtPreferences preferences;
    tavelor::Services services{clock,   messageBoxes, launcher,     program,
                               program, fileDialogs,  printPreview, preferences};
    tavelor::Form1 window(services);
#endif
    window.winId(); // the native window, so that its exposure can be watched
    ReportWhenExposed report;
    window.windowHandle()->installEventFilter(&report);
    window.show();
    return app.exec();
}
