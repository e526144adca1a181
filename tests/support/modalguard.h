#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;
class QWidget;

namespace tavelor::testing {

// Watches for modal windows while a test runs. An expected one (by object name)
// is handed to its handler, which must close it; any other is recorded and closed,
// so a test fails instead of hanging on a dialog nobody answers.
class ModalGuard : public QObject {
public:
    ModalGuard();
    ~ModalGuard() override;

    // The next modal window with this object name goes to the handler.
    void expect(const QString &objectName, std::function<void(QWidget *)> handler);
    // Titles of the modal windows nobody expected.
    const QStringList &unexpected() const { return m_unexpected; }

private:
    void check();

    QTimer *m_timer;
    QHash<QString, std::function<void(QWidget *)>> m_expected;
    QStringList m_unexpected;
};

} // namespace tavelor::testing

// Fails the running test when a modal window nobody expected was shown.
#define TAVELOR_VERIFY_NO_UNEXPECTED_MODALS(guard)                                                 \
    QVERIFY2((guard).unexpected().isEmpty(), qPrintable((guard).unexpected().join(u',')))
