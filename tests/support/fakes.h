#pragma once

#include "platform/services.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

namespace tavelor::testing {

// A clock the test sets by hand.
class FakeClock final : public Clock {
public:
    QDate today = QDate(2024, 3, 1);
    QTime time = QTime(14, 7, 9);
    // Runs between reading the date and reading the time, to model midnight.
    std::function<void()> afterDateRead;

    QDate Today() const override {
        const QDate read = today;
        if (afterDateRead)
            afterDateRead();
        return read;
    }
    QTime CurrentTime() const override { return time; }
};

// Records every box shown and answers with a preset code.
class FakeMessageBoxes final : public MessageBoxService {
public:
    struct Box {
        QString text;
        int style;
        QString title;
    };
    QList<Box> shown;
    int answer = BoxAnswer::Ok;

    int Show(const QString &text, int style, const QString &title) override {
        shown.append({text, style, title});
        return answer;
    }
};

class FakeLauncher final : public ProgramLauncher {
public:
    struct Launch {
        QString commandLine;
        int windowStyle;
    };
    QList<Launch> launches;

    qint64 LaunchProgram(const QString &commandLine, int windowStyle) override {
        launches.append({commandLine, windowStyle});
        return 4242;
    }
};

class FakeProgram final : public ProgramInfo, public ProgramEnd {
public:
    QString directory = QStringLiteral("C:\\Program Files\\Tavelor");
    QString baseName = QStringLiteral("tavelor");
    QString userData = QStringLiteral("/nonexistent/user-data");
    int endCount = 0;

    QString ProgramDirectory() const override { return directory; }
    QString ExecutableBaseName() const override { return baseName; }
    QString UserDataDirectory() const override { return userData; }
    void EndProgram() override { ++endCount; }
};

// Everything a window needs, faked.
struct FakeServices {
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeLauncher launcher;
    FakeProgram program;
    Services services{clock, boxes, launcher, program, program};
};

} // namespace tavelor::testing
