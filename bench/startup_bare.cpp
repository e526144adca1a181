// The bare window the program's start-up is measured against: Qt Widgets alone,
// a three-menu bar and a status bar.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    for (const char *title : {"&Fichier", "&Edition", "&Aide"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("x"));
    window.statusBar()->showMessage(QStringLiteral("Prêt"));
    window.resize(421, 420);
    window.show();
    return app.exec();
}
