/*
 * Keeps QML and JavaScript warnings in one process-wide list, filled by a Qt message handler and
 * emptied by whoever takes it. The same code swaps the global settings store for one that writes
 * into a temporary folder.
 */
#include "support/TestSupport.h"

#include "app/base/CredentialStore.h"
#include "app/base/SettingsStore.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace tovira::test {
namespace {

QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

bool isQmlMessage(const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "");
    return category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js")) ||
           message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("qrc:/"));
}

// Every message also goes on to the previous handler, recorded or not. The lock ends before that
// call, so the handler never runs with the list locked.
void trap(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context, message)) {
        QMutexLocker lock(&g_mutex);
        g_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

void installQmlWarningTrap()
{
    // Once per process: a second install would chain the trap to itself.
    static const bool installed = [] {
        g_previous = qInstallMessageHandler(trap);
        return true;
    }();
    Q_UNUSED(installed);
}

QStringList takeQmlWarnings()
{
    QMutexLocker lock(&g_mutex);
    // Taking empties the list, so a warning is reported to one test and not again to the next.
    return std::exchange(g_warnings, {});
}

TempSettings::TempSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    SettingsStore::setInstance(
        std::make_unique<SettingsStore>(settingsFile(), std::make_unique<MemoryCredentialStore>()));
}

QString TempSettings::settingsFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("settings.json"));
}

}  // namespace tovira::test
