#pragma once

#include "engine/FatalSignalRestore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>

namespace tovira {

// An operation's failure text, none on success.
using ErrorText = std::optional<QString>;

// The address that the system proxy points at while connected: the core's
// local HTTP inbound.
inline constexpr char kLocalProxyHost[] = "127.0.0.1";
inline constexpr int kLocalProxyPort = 17891;

// Hosts that bypass the system proxy, in the notation of Windows.
QString proxyOverrideList();
// The same hosts in the notation of GNOME and KDE: names, address ranges and
// domain patterns.
QStringList proxyBypassHosts();

// The file in the data folder that keeps the system proxy as it was before the
// program pointed it at the tunnel, so that a crash does not lose it.
QString keptSystemProxyPath();

// The user's system-wide proxy setting. One implementation per desktop; all of
// them run the desktop's standard commands. The setting is the user's: before
// pointing it at the tunnel the program keeps what was there, and it puts that
// back only while the setting is still its own. An operation still under way
// when its object is destroyed ends with a failure at its next step.
class SystemProxy : public QObject {
public:
    ~SystemProxy() override;

    // Keeps the current values (unless a kept copy already describes the
    // setting we replaced), points the system proxy at 127.0.0.1:17891 and
    // reads every value back: a write that did not happen is a failure.
    QCoro::Task<ErrorText> set();
    // While the system proxy is ours: puts back the kept values (without any,
    // turns the proxy off). When it is not ours nothing is written.
    QCoro::Task<ErrorText> clear();
    // True when the system proxy is on and points at our address; a failure to
    // ask counts as false.
    virtual QCoro::Task<bool> isOwn() = 0;

protected:
    // One setting of the desktop; none is a value that is not there.
    using Value = std::optional<QString>;
    struct Read {
        bool ok = false;
        Value value;
        QString error;
    };
    struct Entry {
        QString key;
        QString value;
    };
    using KeptValues = QList<std::pair<QString, Value>>;

    // Names the desktop in the kept file: values kept on another never apply.
    virtual QString desktop() const = 0;
    // Every value that is kept, in the order it is put back: the switch first,
    // so that the setting stops being ours with the first write and a second
    // clean-up running meanwhile leaves it alone.
    virtual QStringList keptKeys() const = 0;
    // The values that point the system proxy at the tunnel, in writing order.
    virtual QList<Entry> ownValues() const = 0;
    // What turns the proxy off when nothing was kept.
    virtual Entry offValue() const = 0;
    virtual QCoro::Task<Read> readValue(QString key) = 0;
    virtual QCoro::Task<ErrorText> writeValue(QString key, Value value) = 0;
    // Tells running programs that the setting changed; never fails.
    virtual QCoro::Task<> announce();
    // True when every one of the values reads as given.
    QCoro::Task<bool> readsAs(QList<Entry> expected);
    // The commands that put `kept` back, in order, from a process that dies of
    // a fatal signal, once they found the setting still ours; none where no
    // command can run then. The kept file is the base's.
    virtual std::optional<FatalSignalRestore> restoreOnFatalSignal(const KeptValues& kept) const;
    // The restore of a desktop whose values commands read and write: every
    // mark of ours read back as it is, then every kept value written.
    using ReadCommand = SystemCommand (*)(const QString& key);
    using WriteCommand = SystemCommand (*)(const QString& key, const Value& value);
    FatalSignalRestore commandRestore(const QList<Entry>& ownMarks, const KeptValues& kept,
                                      ReadCommand read, WriteCommand write) const;

private:
    // set() and clear() take turns, in the order they were called: one running
    // alongside another would keep the other's half-written values as the
    // user's, or find the setting not yet ours and leave it on.
    struct Turn;
    struct TurnEnd;
    void endTurn();
    QCoro::Task<ErrorText> setInTurn();
    QCoro::Task<ErrorText> clearInTurn();

    QCoro::Task<ErrorText> keepCurrentValues();
    QCoro::Task<ErrorText> writeOwnValues();
    QCoro::Task<ErrorText> putBack(KeptValues values);
    // What a kept key holds while the setting is ours: the value we wrote, or
    // the kept one where we wrote none.
    Value valueWeLeft(const QString& key, const Value& kept) const;
    std::optional<KeptValues> keptValues() const;
    // Keeps the commands for a death by a fatal signal in step with the kept file.
    void armForFatalSignals() const;
    // What was kept no longer describes anything to put back: neither the
    // next start nor a death by a fatal signal writes it.
    void forgetKeptValues() const;

    bool m_inTurn = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

// True while a stop could not put the user's setting back (the desktop's
// store did not take the writes): the kept values wait for the next start or
// the next successful write. The notifier tells when it changes.
bool systemProxyRestoreOwed();
class SystemProxyRestoreNotifier : public QObject {
    Q_OBJECT

signals:
    void changed();
};
SystemProxyRestoreNotifier& systemProxyRestoreNotifier();

// The implementation of the desktop this program runs on.
SystemProxy& platformSystemProxy();
// Lets tests run another desktop's implementation; nullptr restores the built one.
void setPlatformSystemProxy(SystemProxy* proxy);

QCoro::Task<ErrorText> setSystemProxy();
QCoro::Task<ErrorText> clearSystemProxy();
QCoro::Task<bool> isOwnSystemProxy();

// Clears the system proxy (errors ignored), waits 300 ms and ends the program
// with exit code 0. Used by a forced update.
QCoro::Task<> clearProxyAndExit();

}  // namespace tovira
