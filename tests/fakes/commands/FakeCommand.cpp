// Stand-ins for the system commands that set the system proxy: "reg",
// "powershell" and "gsettings", told apart by the name they run under.
//
// Environment:
//   TOVIRA_FAKE_COMMAND_LOG    file that gets one JSON object per call:
//                              {"caller": the calling process's id, "call": [name, args...]}
//   TOVIRA_FAKE_COMMAND_STATE  JSON file holding the stored values
//   TOVIRA_FAKE_COMMAND_FAIL   a call whose "name arg arg..." text contains this
//                              fails with a message on stderr and exit code 1
//   TOVIRA_FAKE_COMMAND_DELAY_MS  every call takes this long (after it is recorded)
//   TOVIRA_FAKE_COMMAND_DELAY_ON  only calls whose "name arg arg..." text contains this do
//   TOVIRA_FAKE_COMMAND_HOLD   while this file exists, every call (after it is recorded)
//                              waits, up to a minute
//   TOVIRA_FAKE_COMMAND_HOLD_ON   only calls whose "name arg arg..." text contains this do
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>

#include <cstdio>

#include <unistd.h>

namespace {

const QString kInternetSettings =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

void logCall(const QString& name, const QStringList& args)
{
    const QString path = qEnvironmentVariable("TOVIRA_FAKE_COMMAND_LOG");
    if (path.isEmpty())
        return;
    QJsonArray call{name};
    for (const QString& arg : args) call.append(arg);
    const QJsonObject record{{QStringLiteral("caller"), qint64(::getppid())},
                             {QStringLiteral("call"), call}};
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
}

QJsonObject loadState()
{
    QFile file(qEnvironmentVariable("TOVIRA_FAKE_COMMAND_STATE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void saveState(const QJsonObject& state)
{
    QSaveFile file(qEnvironmentVariable("TOVIRA_FAKE_COMMAND_STATE"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(state).toJson());
        file.commit();
    }
}

// Waits while the test holds calls like this one, so that it sees the call
// recorded and the caller waiting on it for as long as it needs.
void waitWhileHeld(const QString& call)
{
    const QString gate = qEnvironmentVariable("TOVIRA_FAKE_COMMAND_HOLD");
    const QString holdOn = qEnvironmentVariable("TOVIRA_FAKE_COMMAND_HOLD_ON");
    if (gate.isEmpty() || (!holdOn.isEmpty() && !call.contains(holdOn)))
        return;
    for (int waited = 0; waited < 60000 && QFile::exists(gate); waited += 10) QThread::msleep(10);
}

int fail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    return 1;
}

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

int reg(const QStringList& args)
{
    if (args.size() < 4 || args[1] != kInternetSettings || args[2] != QLatin1String("/v"))
        return fail("ERROR: Invalid syntax.");
    const QString name = args[3];
    QJsonObject state = loadState();
    if (args[0] == QLatin1String("add")) {
        if (args.size() != 9 || args[4] != QLatin1String("/t") || args[6] != QLatin1String("/d") ||
            args[8] != QLatin1String("/f"))
            return fail("ERROR: Invalid syntax.");
        state.insert(name, QJsonObject{{QStringLiteral("type"), args[5]},
                                       {QStringLiteral("data"), args[7]}});
        saveState(state);
        print(QStringLiteral("The operation completed successfully.\n"));
        return 0;
    }
    if (args[0] == QLatin1String("delete")) {
        if (args.size() != 5 || args[4] != QLatin1String("/f"))
            return fail("ERROR: Invalid syntax.");
        if (!state.contains(name))
            return fail(
                "ERROR: The system was unable to find the specified registry key or value.");
        state.remove(name);
        saveState(state);
        print(QStringLiteral("The operation completed successfully.\n"));
        return 0;
    }
    if (args[0] == QLatin1String("query") && args.size() == 4) {
        const QJsonObject value = state.value(name).toObject();
        if (value.isEmpty())
            return fail(
                "ERROR: The system was unable to find the specified registry key or value.");
        const QString type = value.value(QLatin1String("type")).toString();
        QString data = value.value(QLatin1String("data")).toString();
        if (type == QLatin1String("REG_DWORD"))
            data = QStringLiteral("0x%1").arg(data.toUInt(), 0, 16);
        print(QStringLiteral(
                  "\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                  "Settings\n    %1    %2    %3\n\n")
                  .arg(name, type, data));
        return 0;
    }
    return fail("ERROR: Invalid syntax.");
}

QString gsettingsDefault(const QString& key)
{
    if (key.endsWith(QLatin1String(" mode")))
        return QStringLiteral("'none'");
    if (key.endsWith(QLatin1String(" host")))
        return QStringLiteral("''");
    if (key.endsWith(QLatin1String(" port")))
        return QStringLiteral("0");
    return QStringLiteral("@as []");
}

int gsettings(const QStringList& args)
{
    if (args.size() < 3 || !args[1].startsWith(QLatin1String("org.gnome.system.proxy")))
        return fail("No such schema");
    const QString key = args[1] + QLatin1Char(' ') + args[2];
    QJsonObject state = loadState();
    if (args[0] == QLatin1String("set") && args.size() == 4) {
        state.insert(key, args[3]);
        saveState(state);
        return 0;
    }
    if (args[0] == QLatin1String("reset") && args.size() == 3) {
        state.remove(key);
        saveState(state);
        return 0;
    }
    if (args[0] == QLatin1String("get") && args.size() == 3) {
        print(state.value(key).toString(gsettingsDefault(key)) + QLatin1Char('\n'));
        return 0;
    }
    return fail("Usage: gsettings");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    logCall(name, args);
    const QString call = name + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    waitWhileHeld(call);
    const QString delayOn = qEnvironmentVariable("TOVIRA_FAKE_COMMAND_DELAY_ON");
    if (const int delay = qEnvironmentVariableIntValue("TOVIRA_FAKE_COMMAND_DELAY_MS");
        delay > 0 && (delayOn.isEmpty() || call.contains(delayOn)))
        QThread::msleep(ulong(delay));

    const QString failOn = qEnvironmentVariable("TOVIRA_FAKE_COMMAND_FAIL");
    if (!failOn.isEmpty() && call.contains(failOn))
        return fail("ERROR: Access is denied.");

    if (name == QLatin1String("reg"))
        return reg(args);
    if (name == QLatin1String("gsettings"))
        return gsettings(args);
    return 0;  // powershell: the refresh has nothing to show
}
