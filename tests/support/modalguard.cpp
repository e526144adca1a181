#include "modalguard.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace tavelor::testing {

ModalGuard::ModalGuard()
    : m_timer(new QTimer(this)) {
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &ModalGuard::check);
    m_timer->start();
}

ModalGuard::~ModalGuard() = default;

void ModalGuard::expect(const QString &objectName, std::function<void(QWidget *)> handler) {
    m_expected.insert(objectName, std::move(handler));
}

void ModalGuard::check() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto handler = m_expected.take(modal->objectName())) {
        handler(modal);
        return;
    }
    m_unexpected.append(modal->objectName() + QStringLiteral(" \"") + modal->windowTitle() + u'"');
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace tavelor::testing
