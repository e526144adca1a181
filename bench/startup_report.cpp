// Linked into a start-up program of the benchmark: once the first window is
// exposed, prints the process's peak resident size and ends it. It hooks into
// the application as it is created, so the program's own main runs unchanged.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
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
        const auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_reported) {
            m_reported = true;
            std::printf("%ld\n", peakKb());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool m_reported = false;
};

void installReport() {
    QCoreApplication::instance()->installEventFilter(
        new ReportWhenExposed(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installReport)
