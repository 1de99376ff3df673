#include "engine/SystemProxy.h"

#include "app/base/Clock.h"
#include "app/base/JsonFile.h"
#include "engine/GnomeSystemProxy.h"
#include "engine/KdeSystemProxy.h"
#include "engine/ProcessRunner.h"
#include "engine/WindowsSystemProxy.h"
#include "engine/XrayEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>

#include <cstdlib>
#include <utility>

using namespace std::chrono_literals;

namespace tovira {
namespace {

const QString kDesktopField = QStringLiteral("desktop");
const QString kValuesField = QStringLiteral("values");

// The failure of an operation whose system proxy was destroyed meanwhile.
QString proxyEnded()
{
    return QStringLiteral("the system proxy has ended");
}

bool g_restoreOwed = false;

void setRestoreOwed(bool owed)
{
    if (std::exchange(g_restoreOwed, owed) != owed)
        emit systemProxyRestoreNotifier().changed();
}

}  // namespace

bool systemProxyRestoreOwed()
{
    return g_restoreOwed;
}

SystemProxyRestoreNotifier& systemProxyRestoreNotifier()
{
    static SystemProxyRestoreNotifier notifier;
    return notifier;
}

QString proxyOverrideList()
{
    return QStringLiteral(
        "localhost;127.*;10.*;172.16.*;172.17.*;172.18.*;172.19.*;172.2*;172.30.*;172.31.*;"
        "192.168.*;<local>");
}

QStringList proxyBypassHosts()
{
    return {QStringLiteral("localhost"),     QStringLiteral("127.0.0.0/8"),
            QStringLiteral("::1"),           QStringLiteral("10.0.0.0/8"),
            QStringLiteral("172.16.0.0/12"), QStringLiteral("192.168.0.0/16"),
            QStringLiteral("*.local")};
}

QString keptSystemProxyPath()
{
    return QDir(dataFolderPath()).filePath(QStringLiteral("system-proxy.json"));
}

SystemProxy::~SystemProxy()
{
    // Operations still waiting for their turn find the proxy gone on the next
    // turn of the event loop and end; without one nothing would resume them.
    QCoreApplication* app = QCoreApplication::instance();
    for (const std::coroutine_handle<> waiting : std::exchange(m_waiting, {})) {
        if (app)
            QMetaObject::invokeMethod(
                app, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
}

// Waits until no other set or clear runs.
struct SystemProxy::Turn {
    SystemProxy& proxy;
    bool await_ready()
    {
        // On the program's way out nothing resumes an operation that waits
        // for its commands in the event loop: the last step goes ahead.
        if (proxy.m_inTurn && !ProcessRunner::runsBlocking())
            return false;
        proxy.m_inTurn = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiting) { proxy.m_waiting.push_back(waiting); }
    void await_resume() {}
};

// Hands the turn on when the operation's frame goes, however it ends; a
// proxy destroyed meanwhile has handed its waiting operations on already.
struct SystemProxy::TurnEnd {
    QPointer<SystemProxy> proxy;
    ~TurnEnd()
    {
        if (proxy)
            proxy->endTurn();
    }
};

void SystemProxy::endTurn()
{
    if (m_waiting.empty()) {
        m_inTurn = false;
        return;
    }
    // The next one runs on at once: a program on its way out may have no
    // event loop left to resume it from.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    next.resume();
}

QCoro::Task<ErrorText> SystemProxy::set()
{
    const QPointer<SystemProxy> self(this);
    Turn turn{*this};
    co_await turn;
    if (!self)
        co_return proxyEnded();
    const TurnEnd end{self};
    co_return co_await setInTurn();
}

QCoro::Task<ErrorText> SystemProxy::clear()
{
    const QPointer<SystemProxy> self(this);
    Turn turn{*this};
    co_await turn;
    if (!self)
        co_return proxyEnded();
    const TurnEnd end{self};
    co_return co_await clearInTurn();
}

QCoro::Task<> SystemProxy::announce()
{
    co_return;
}

std::optional<FatalSignalRestore> SystemProxy::restoreOnFatalSignal(const KeptValues&) const
{
    return std::nullopt;
}

FatalSignalRestore SystemProxy::commandRestore(const QList<Entry>& ownMarks, const KeptValues& kept,
                                               ReadCommand read, WriteCommand write) const
{
    FatalSignalRestore restore;
    for (const Entry& mark : ownMarks) restore.ownChecks.append({read(mark.key), mark.value});
    for (const auto& [key, value] : kept) {
        const Value left = valueWeLeft(key, value);
        // A key we never wrote still holds the kept value, or another one's.
        if (left == value)
            continue;
        std::optional<FatalSignalRestore::Check> onlyIf;
        if (left)
            onlyIf = FatalSignalRestore::Check{read(key), *left};
        restore.writes.append({write(key, value), onlyIf});
    }
    return restore;
}

void SystemProxy::forgetKeptValues() const
{
    QFile::remove(keptSystemProxyPath());
    disarmFatalSignalRestore();
}

void SystemProxy::armForFatalSignals() const
{
    const Entry off = offValue();
    std::optional<FatalSignalRestore> restore =
        restoreOnFatalSignal(keptValues().value_or(KeptValues{{off.key, off.value}}));
    if (!restore) {
        disarmFatalSignalRestore();
        return;
    }
    restore->keptFile = keptSystemProxyPath();
    armFatalSignalRestore(*restore);
}

QCoro::Task<bool> SystemProxy::readsAs(QList<Entry> expected)
{
    const QPointer<SystemProxy> self(this);
    for (const Entry& entry : expected) {
        const Read read = co_await readValue(entry.key);
        if (!self || !read.ok || read.value != entry.value)
            co_return false;
    }
    co_return true;
}

QCoro::Task<ErrorText> SystemProxy::setInTurn()
{
    const QPointer<SystemProxy> self(this);
    // A kept copy that still describes what our values replaced (a crash left
    // them on) stays; anything else is what the user has now.
    bool keptIsCurrent = keptValues().has_value();
    if (keptIsCurrent) {
        keptIsCurrent = co_await isOwn();
        if (!self)
            co_return proxyEnded();
    }
    if (!keptIsCurrent) {
        const ErrorText keepError = co_await keepCurrentValues();
        if (keepError)
            co_return keepError;
    }
    // From the first of our writes on, a crash puts back what was kept.
    armForFatalSignals();
    const ErrorText error = co_await writeOwnValues();
    if (!self)
        co_return proxyEnded();
    if (error) {
        // Running programs have not been told of the half-written values.
        if (const auto kept = keptValues()) {
            co_await putBack(*kept);
            if (!self)
                co_return error;
        }
        forgetKeptValues();
        co_return error;
    }
    setRestoreOwed(false);
    co_await announce();
    co_return std::nullopt;
}

QCoro::Task<ErrorText> SystemProxy::clearInTurn()
{
    const QPointer<SystemProxy> self(this);
    const bool own = co_await isOwn();
    if (!self)
        co_return proxyEnded();
    if (!own) {
        // Someone else has set the proxy since: theirs stays, and what we kept
        // no longer describes anything to put back.
        forgetKeptValues();
        setRestoreOwed(false);
        co_return std::nullopt;
    }
    const auto kept = keptValues();
    fatalSignalRestoreSkipsChecks();
    ErrorText error;
    if (kept) {
        error = co_await putBack(*kept);
    } else {
        const Entry off = offValue();
        error = co_await writeValue(off.key, off.value);
    }
    if (!self)
        co_return error ? error : proxyEnded();
    // On a failure the kept values stay for the next start's clean-up, and
    // for a crash before it, which checks again whose the setting is.
    if (error) {
        armForFatalSignals();
        setRestoreOwed(true);
        co_return error;
    }
    forgetKeptValues();
    setRestoreOwed(false);
    co_await announce();
    co_return std::nullopt;
}

QCoro::Task<ErrorText> SystemProxy::keepCurrentValues()
{
    const QPointer<SystemProxy> self(this);
    QJsonObject values;
    for (const QString& key : keptKeys()) {
        const Read read = co_await readValue(key);
        if (!self)
            co_return proxyEnded();
        if (!read.ok)
            co_return read.error;
        values.insert(key, read.value ? QJsonValue(*read.value) : QJsonValue());
    }
    const QString path = keptSystemProxyPath();
    const QJsonObject kept{{kDesktopField, desktop()}, {kValuesField, values}};
    if (!writeJsonObjectFile(path, kept, FileAccess::OwnerOnly))
        co_return QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(path));
    co_return std::nullopt;
}

QCoro::Task<ErrorText> SystemProxy::writeOwnValues()
{
    const QPointer<SystemProxy> self(this);
    const QList<Entry> values = ownValues();
    for (const Entry& entry : values) {
        const ErrorText error = co_await writeValue(entry.key, entry.value);
        if (!self)
            co_return proxyEnded();
        if (error)
            co_return error;
    }
    // Some commands report success for a write that never reached the store.
    for (const Entry& entry : values) {
        const Read read = co_await readValue(entry.key);
        if (!self)
            co_return proxyEnded();
        if (!read.ok)
            co_return read.error;
        if (read.value != entry.value)
            co_return QStringLiteral("%1 was not saved").arg(entry.key);
    }
    co_return std::nullopt;
}

SystemProxy::Value SystemProxy::valueWeLeft(const QString& key, const Value& kept) const
{
    for (const Entry& entry : ownValues())
        if (entry.key == key)
            return entry.value;
    return kept;
}

QCoro::Task<ErrorText> SystemProxy::putBack(KeptValues values)
{
    const QPointer<SystemProxy> self(this);
    for (const auto& [key, value] : values) {
        // A key that no longer holds what we left there was changed by the
        // user or another program meanwhile: their value stays.
        const Read read = co_await readValue(key);
        if (!self)
            co_return proxyEnded();
        if (!read.ok || read.value == value || read.value != valueWeLeft(key, value))
            continue;
        const ErrorText error = co_await writeValue(key, value);
        if (!self)
            co_return proxyEnded();
        if (error)
            co_return error;
    }
    co_return std::nullopt;
}

std::optional<SystemProxy::KeptValues> SystemProxy::keptValues() const
{
    const JsonFileContent content = readJsonObjectFileChecked(keptSystemProxyPath());
    if (content.kind != JsonFileContent::Kind::Object ||
        content.object.value(kDesktopField).toString() != desktop())
        return std::nullopt;
    const QJsonObject stored = content.object.value(kValuesField).toObject();
    KeptValues values;
    for (const QString& key : keptKeys()) {
        const QJsonValue value = stored.value(key);
        if (value.isString())
            values.append({key, value.toString()});
        else if (value.isNull())
            values.append({key, std::nullopt});
    }
    return values;
}

namespace {
SystemProxy* g_proxyOverride = nullptr;

bool isPlasmaSession()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"));
}
}  // namespace

SystemProxy& platformSystemProxy()
{
    if (g_proxyOverride)
        return *g_proxyOverride;
#ifdef Q_OS_WIN
    static WindowsSystemProxy proxy;
    return proxy;
#else
    static GnomeSystemProxy gnome;
    static KdeSystemProxy kde;
    if (isPlasmaSession())
        return kde;
    return gnome;
#endif
}

void setPlatformSystemProxy(SystemProxy* proxy)
{
    g_proxyOverride = proxy;
}

QCoro::Task<ErrorText> setSystemProxy()
{
    return platformSystemProxy().set();
}
QCoro::Task<ErrorText> clearSystemProxy()
{
    return platformSystemProxy().clear();
}
QCoro::Task<bool> isOwnSystemProxy()
{
    return platformSystemProxy().isOwn();
}

QCoro::Task<> clearProxyAndExit()
{
    co_await clearSystemProxy();
    const bool slept = co_await Clock::instance().sleep(300ms);
    if (!slept)
        co_return;  // the application has ended already
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

}  // namespace tovira
