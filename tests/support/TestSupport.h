#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace tovira::test {

// Collects every warning that QML emits; a test that loads QML checks
// `qmlWarnings()` is empty at its end (see QML_WARNINGS_FAIL).
void installQmlWarningTrap();
QStringList takeQmlWarnings();

// Points the process-wide settings store at a fresh folder with an in-memory
// credential store; restores nothing (each test process owns its store).
class TempSettings {
public:
    TempSettings();
    QString path() const { return m_dir.path(); }
    QString settingsFile() const;

private:
    QTemporaryDir m_dir;
};

// Runs a task to its end on a nested event loop.
template <typename T>
T await(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}

}  // namespace tovira::test

#define TOVIRA_VERIFY_NO_QML_WARNINGS()                                               \
    do {                                                                              \
        const QStringList warnings_ = ::tovira::test::takeQmlWarnings();              \
        QVERIFY2(warnings_.isEmpty(), qPrintable(warnings_.join(QLatin1Char('\n')))); \
    } while (false)
