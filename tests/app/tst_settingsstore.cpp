/*
 * Runs the JSON settings file, its writer and the keychain store with its file fallback against
 * real files in temporary folders. Settings are written through one SettingsStore and read back
 * through a second one on the same path, so the check covers the file and not just the first
 * store's memory. Credentials go through KeychainCredentialStore, over an in-memory keychain that
 * fails on demand, one that stays silent, or a wallet service on the session bus. Tests that share
 * the class's folder keep apart by file name, and those that change the Clock's time scale set it
 * back.
 */
#include "app/base/AsyncWaits.h"
#include "app/base/Clock.h"
#include "app/base/CredentialStore.h"
#include "app/base/JsonFile.h"
#include "app/base/SettingsStore.h"
#include "support/DconfSession.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tovira;

namespace {

// A keychain whose reads answer only when the test lets them (a locked or hung
// Secret Service).
class SilentKeychain : public MemoryCredentialStore {
public:
    // asked rises before the wait and answered after it, so a test can tell a read that is still
    // pending from one that ran to its end. The value is looked up after the wait, so it is the
    // one held when the answer comes.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++asked;
        const bool answering = co_await waitForSignal(&m_answer, &QTimer::timeout);
        if (!answering)
            co_return std::nullopt;
        ++answered;
        co_return values.value(key);
    }
    // A zero interval fires on a later turn of the event loop, not inside this call. The timer is
    // not single-shot and goes on firing, so reads that start waiting later are answered too.
    void answerNow() { m_answer.start(0); }

    int asked = 0;
    int answered = 0;

private:
    // Nothing but answerNow() starts this timer; until then its timeout does not come and the
    // reads stay suspended.
    QTimer m_answer;
};

// KDE's wallet service as a machine without a wallet yet meets it: it says it
// is enabled and names its wallet, and then opens its set-up wizard, so that
// nothing else is ever answered.
class WizardWallet : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("isEnabled"))
            connection.send(message.createReply(QVariant(true)));
        else if (message.member() == QLatin1String("networkWallet"))
            connection.send(message.createReply(QStringLiteral("kdewallet")));
        else
            ++unanswered;
        // True tells Qt that the message is dealt with, even where no reply was sent. False would
        // make Qt answer with an error, and the caller would be told at once instead of being left
        // waiting.
        return true;
    }

    // Counts calls other than the two answered ones; above zero it shows that the caller really
    // got as far as the hanging step.
    int unanswered = 0;
};

}  // namespace

// Qt Test runs the slots in the order declared, on one object, so files left in m_dir by one test
// are still there for the next.
class TestSettingsStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Puts bytes on disk without going through the store, replacing what the file held. A failed
    // QVERIFY here records the failure and leaves this helper; the calling test goes on to its
    // next line.
    static void writeRaw(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // A damaged file reads as the defaults and is kept aside, byte for byte,
    // before the first write; nothing is written over it.
    void damagedFilesAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("kept");
        // A file without a single byte has nothing to lose, so no copy is expected beside it.
        QTest::newRow("empty") << QByteArray() << false;
        // The closing brace is missing, so app_lang can be made out by eye but must still read as
        // absent.
        QTest::newRow("not json") << QByteArray("{\"app_lang\": \"en\"") << true;
        // One comma too many makes the whole object invalid JSON; the favorites in it are the sort
        // of value the kept copy saves.
        QTest::newRow("trailing comma")
            << QByteArray("{\"backup_panel\": \"https://b.test\", \"favorites\": [\"东京 01\"],}")
            << true;
        // Valid JSON, but settings need an object at the top, so an array counts as damaged as
        // well.
        QTest::newRow("array") << QByteArray("[1,2]") << true;
        // The length is given because the third byte is zero: taken as a C string, the array would
        // end after two bytes instead of four.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01", 4) << true;
    }
    void damagedFilesAreKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        // A folder for this row alone, since the listing below must show no file of another row or
        // test.
        QTemporaryDir dir;
        const auto path = dir.filePath(QStringLiteral("settings.json"));
        writeRaw(path, content);
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        // Reading comes first and must cope with the damage; the setText after it is the first
        // write, by which the bytes must be set aside.
        QVERIFY(!store.text(QStringLiteral("app_lang")));
        QVERIFY(store.setText(QStringLiteral("home_code"), QStringLiteral("JP")));
        QCOMPARE(SettingsStore(path, std::make_unique<MemoryCredentialStore>())
                     .text(QStringLiteral("home_code")),
                 QStringLiteral("JP"));
        QStringList aside = QDir(dir.path()).entryList(QDir::Files);
        aside.removeOne(QStringLiteral("settings.json"));
        // Comparing the whole list also catches a stray file: for the array row it must be exactly
        // settings.json.damaged, for the empty row nothing.
        QCOMPARE(aside,
                 kept ? QStringList{QStringLiteral("settings.json.damaged")} : QStringList{});
        if (kept) {
            QFile keptFile(dir.filePath(aside.first()));
            QVERIFY(keptFile.open(QIODevice::ReadOnly));
            QCOMPARE(keptFile.readAll(), content);
        }
    }

    // A second damage keeps the first copy and sets the new one beside it.
    void anEarlierCopyIsNeverWrittenOver()
    {
        QTemporaryDir dir;
        const auto path = dir.filePath(QStringLiteral("settings.json"));
        writeRaw(path, "{first,");
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        QVERIFY(store.setFlag(QStringLiteral("ad_block"), true));
        // The same store stays open while its file is damaged again, so the next write has to look
        // at the file afresh and not rely on what it wrote before.
        writeRaw(path, "{second,");
        QVERIFY(store.setFlag(QStringLiteral("malware_block"), true));
        // The name ending in .damaged is taken by the first copy, so the second gets -2 after it;
        // both must hold their own bytes.
        for (const auto& [name, bytes] :
             {std::pair{QStringLiteral("settings.json.damaged"), QByteArray("{first,")},
              std::pair{QStringLiteral("settings.json.damaged-2"), QByteArray("{second,")}}) {
            QFile copy(dir.filePath(name));
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(name));
            QCOMPARE(copy.readAll(), bytes);
        }
        SettingsStore reread(path, std::make_unique<MemoryCredentialStore>());
        // ad_block was in the file that the second damage replaced, so it comes back from what the
        // store still held in memory.
        QCOMPARE(reread.flag(QStringLiteral("ad_block")), true);
        QCOMPARE(reread.flag(QStringLiteral("malware_block")), true);
    }

    void missingFileReadsAsNoValues()
    {
        // The folder is missing as well as the file. An absent list differs from an empty one: the
        // result is an optional, and here it must hold no value.
        SettingsStore store(file(QStringLiteral("absent/settings.json")),
                            std::make_unique<MemoryCredentialStore>());
        QVERIFY(!store.flag(QStringLiteral("auto_connect")));
        QVERIFY(!store.stringList(QStringLiteral("favorites")));
    }

    void valuesSurviveANewStoreAndWrongTypesReadAsAbsent()
    {
        const auto path = file(QStringLiteral("roundtrip.json"));
        {
            // The inner scope ends this store before the next one opens the file.
            SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
            QVERIFY(store.setText(QStringLiteral("route_mode"), QStringLiteral("global")));
            QVERIFY(store.setFlag(QStringLiteral("auto_connect"), true));
            // An empty list is a value of its own: after the round trip it must be present and
            // empty, not absent.
            QVERIFY(store.setStringList(QStringLiteral("favorites"), {}));
            QVERIFY(store.setStringList(QStringLiteral("mixed"), {QStringLiteral("a")}));
        }
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        QCOMPARE(store.text(QStringLiteral("route_mode")), QStringLiteral("global"));
        QCOMPARE(store.flag(QStringLiteral("auto_connect")), true);
        QCOMPARE(store.stringList(QStringLiteral("favorites")), QStringList{});
        // Asked with another type than stored: absent.
        QVERIFY(!store.flag(QStringLiteral("route_mode")));
        QVERIFY(!store.text(QStringLiteral("auto_connect")));
        // The removal must show in the same store at once, without a new one being opened.
        QVERIFY(store.remove(QStringLiteral("route_mode")));
        QVERIFY(!store.text(QStringLiteral("route_mode")));
    }

    void aFailedWriteKeepsThePreviousContent()
    {
        const auto folder = file(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(folder));
        const auto path = folder + QStringLiteral("/settings.json");
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        QVERIFY(store.setText(QStringLiteral("protocol"), QStringLiteral("auto")));
        // Just the folder loses its write bit; settings.json keeps its own mode, so a write
        // straight into the existing file would still succeed and fail the test.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root ignores the missing write bit and isWritable() stays true, so the failure could not
        // be provoked.
        if (QFileInfo(folder).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!store.setText(QStringLiteral("protocol"), QStringLiteral("tcp")));
        // The store that was refused must answer with the old value too, or its memory would run
        // ahead of the file.
        QCOMPARE(store.text(QStringLiteral("protocol")), QStringLiteral("auto"));
        // The write right is given back so that the temporary folder can be deleted with what is
        // in it.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A read that fails for a moment (a sharing lock) never costs the other
    // settings: the write fails and the file stays as it was.
    void aWriteWhileTheFileCannotBeReadKeepsEveryValue()
    {
        const auto path = file(QStringLiteral("locked.json"));
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        QVERIFY(store.setStringList(QStringLiteral("favorites"), {QStringLiteral("东京 01")}));
        QVERIFY(store.setText(QStringLiteral("backup_panel"), QStringLiteral("https://b.test")));
        // The reader below captures this by reference, so flipping it later ends the lock without
        // setting another reader.
        bool locked = true;
        store.setFileReader([&locked](const QString& name) {
            return locked ? JsonFileContent{JsonFileContent::Kind::Unreadable, {}}
                          : readJsonObjectFileChecked(name);
        });
        // Unreadable is neither missing nor damaged: what the file holds is unknown at this
        // moment, so the write must be refused.
        QVERIFY(!store.setFlag(QStringLiteral("auto_connect"), true));
        locked = false;
        SettingsStore reread(path, std::make_unique<MemoryCredentialStore>());
        QCOMPARE(reread.stringList(QStringLiteral("favorites")),
                 QStringList{QStringLiteral("东京 01")});
        QCOMPARE(reread.text(QStringLiteral("backup_panel")), QStringLiteral("https://b.test"));
        QVERIFY(!reread.flag(QStringLiteral("auto_connect")));
        // The same call goes through once the file can be read again, so the refusal must leave
        // nothing behind that blocks later writes.
        QVERIFY(store.setFlag(QStringLiteral("auto_connect"), true));
        QCOMPARE(SettingsStore(path, std::make_unique<MemoryCredentialStore>())
                     .stringList(QStringLiteral("favorites")),
                 QStringList{QStringLiteral("东京 01")});
    }

    // A file removed or spoilt behind the store's back: the next write still
    // holds every value the store knows.
    void aWriteAfterTheFileWentAwayKeepsKnownValues()
    {
        const auto path = file(QStringLiteral("gone.json"));
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        QVERIFY(store.setText(QStringLiteral("selected_node"), QStringLiteral("香港 01")));
        QVERIFY(QFile::remove(path));
        // The missing file must not be taken for a fresh start: selected_node has to be written
        // again along with ad_block.
        QVERIFY(store.setFlag(QStringLiteral("ad_block"), true));
        // Damage this time instead of absence; the write after it must carry all three values.
        writeRaw(path, "{broken");
        QVERIFY(store.setFlag(QStringLiteral("malware_block"), true));
        SettingsStore reread(path, std::make_unique<MemoryCredentialStore>());
        QCOMPARE(reread.text(QStringLiteral("selected_node")), QStringLiteral("香港 01"));
        QCOMPARE(reread.flag(QStringLiteral("ad_block")), true);
        QCOMPARE(reread.flag(QStringLiteral("malware_block")), true);
    }

    void fallbackSecretsAreOwnerOnly()
    {
        const auto path = file(QStringLiteral("secret.json"));
        QVERIFY(writeJsonObjectFile(path,
                                    QJsonObject{{QStringLiteral("auth_data"), QStringLiteral("t")}},
                                    FileAccess::OwnerOnly));
        // The mask leaves just the rights of group and others: a mode of 0600 gives the empty set,
        // while 0644 would leave ReadGroup and ReadOther and fail.
        QCOMPARE(
            QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
    }

    // A link planted where a file of ours goes is replaced by the file: what
    // it points at keeps its bytes and its mode, whether it exists or not.
    void aPlantedLinkIsReplacedNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("access");
        QTest::newRow("to a file, owner only") << true << int(FileAccess::OwnerOnly);
        QTest::newRow("to a file") << true << int(FileAccess::Default);
        QTest::newRow("dangling") << false << int(FileAccess::OwnerOnly);
    }
    void aPlantedLinkIsReplacedNotWrittenThrough()
    {
        QFETCH(bool, targetExists);
        QFETCH(int, access);
        // The row's name goes into the file names, with spaces as dashes, so the rows do not meet
        // in the shared folder: the last row gives dangling-target and dangling-config.json.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        const QString target = file(tag + QStringLiteral("-target"));
        const QString path = file(tag + QStringLiteral("-config.json"));
        if (targetExists) {
            writeRaw(target, "the user's own file\n");
            // Others may read the target, so that owner-only rights set through the link would
            // show as a lost ReadOther bit at the end.
            QVERIFY(QFile::setPermissions(
                target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        }
        // The link is made at the path to be written and points at target, which need not exist.
        QVERIFY(QFile::link(target, path));
        QVERIFY(
            writeJsonObjectFile(path, QJsonObject{{QStringLiteral("k"), 1}}, FileAccess(access)));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readJsonObjectFile(path).value(QStringLiteral("k")).toInt(), 1);
        // In the dangling row a write through the link would have created the target, so its
        // absence is checked too.
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists) {
            QFile original(target);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(original.readAll(), QByteArray("the user's own file\n"));
            QVERIFY(QFileInfo(target).permissions() & QFileDevice::ReadOther);
        }
    }

    // Keychain outages in any order: the secret read afterwards is the one last
    // written, and a removal is never undone by an older copy.
    void keychainAndFallbackHoldOneTruth_data()
    {
        // Steps are separated by spaces: down and up switch the keychain off and on, write:A
        // stores A, and remove deletes the key.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");  // "-" for none
        // The keychain still holds A when it comes back, while B was written during the outage;
        // the read must prefer B.
        QTest::newRow("newer value written during an outage") << "write:A down write:B up"
                                                              << "B";
        QTest::newRow("removed during an outage") << "write:A down remove up"
                                                  << "-";
        QTest::newRow("written after the outage") << "down write:A up write:B"
                                                  << "B";
        // The A written in the outage must go from wherever it was put, or it would come back
        // after the removal.
        QTest::newRow("removed after an outage write") << "down write:A up remove"
                                                       << "-";
        // The removal still owed from the outage must not hit C, which was written after it.
        QTest::newRow("written again after an outage removal") << "write:A down remove up write:C"
                                                               << "C";
        QTest::newRow("written during a later outage") << "write:A down remove write:D up"
                                                       << "D";
        QTest::newRow("outage never ends") << "down write:A remove"
                                           << "-";
    }
    void keychainAndFallbackHoldOneTruth()
    {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        const QString key = QStringLiteral("auth_data");
        const auto path = file(QStringLiteral("truth-%1.json").arg(QTest::currentDataTag()));
        // The store takes ownership, so the test keeps a plain reference to switch the keychain's
        // failures; it is valid as long as store lives.
        auto keychainOwned = std::make_unique<MemoryCredentialStore>();
        MemoryCredentialStore& keychain = *keychainOwned;
        KeychainCredentialStore store(std::move(keychainOwned), path);
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            // down and up share the next branch: outage is true for down and false for up, and
            // becomes the new value of both failure flags.
            const bool outage = step == QLatin1String("down");
            if (outage || step == QLatin1String("up")) {
                keychain.failWrites = keychain.failReads = outage;
            } else if (step == QLatin1String("remove")) {
                // Removing and writing must report success even while the keychain is down; the
                // caller is not to notice the outage.
                QVERIFY(test::await(store.remove(key)));
            } else {
                // Takes what follows the first colon, so write:A stores A.
                QVERIFY(test::await(store.write(key, step.section(QLatin1Char(':'), 1))));
            }
        }
        // Reads in whatever state the last step left, which in the row without an up is a keychain
        // still down.
        const auto read = test::await(store.read(key));
        QCOMPARE(read.value_or(QStringLiteral("-")), expected);
        // Once the keychain answers, the removal it owed is made and the file's
        // entry goes.
        keychain.failWrites = keychain.failReads = false;
        QCOMPARE(test::await(store.read(key)).value_or(QStringLiteral("-")), expected);
        // The store's answer alone would not show a secret left in the keychain, so the keychain's
        // own values are looked into.
        if (expected == QLatin1String("-"))
            QVERIFY(!keychain.values.contains(key));
    }

    // Start-up waits for this read: a keychain that does not answer counts as
    // one that cannot be read once a few seconds have passed.
    void keychainThatDoesNotAnswerIsGivenUp()
    {
        // Waits are scaled to a hundredth, so a limit of, say, 3 seconds would pass in 30 ms.
        Clock::instance().setTimeScale(0.01);
        auto keychainOwned = std::make_unique<SilentKeychain>();
        SilentKeychain& keychain = *keychainOwned;
        // The secret is there, so an empty result comes from giving up and not from a keychain
        // without the key.
        keychain.values.insert(QStringLiteral("auth_data"), QStringLiteral("tok"));
        KeychainCredentialStore store(std::move(keychainOwned),
                                      file(QStringLiteral("silent.json")));
        // The outer optional tells whether the read has ended, the inner one what it gave; with
        // one level, a read without a value would look like one still running.
        std::optional<std::optional<QString>> read;
        auto reading = store.read(QStringLiteral("auth_data"));
        auto done = reading.then([&read](std::optional<QString> value) { read = value; });
        // Runs the event loop while it checks, which the suspended read needs in order to go on.
        QTRY_VERIFY(read.has_value());
        Clock::instance().setTimeScale(1.0);
        QCOMPARE(*read, std::nullopt);
        QCOMPARE(keychain.asked, 1);
        // The late answer finds nobody waiting and its read ends.
        keychain.answerNow();
        QTRY_COMPARE(keychain.answered, 1);
        QCOMPARE(*read, std::nullopt);
    }

    // Start-up waits for the demo sign-in's write: a wallet that does not
    // answer leaves the token to the owner-only file, where the next start
    // finds it.
    void aWalletThatDoesNotAnswerCannotHoldUpAWrite()
    {
        test::DconfSession session;
        QVERIFY(session.start());
        session.enter();
        // Together these make the desktop look like KDE 5, whose wallet service name is registered
        // below.
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("KDE_SESSION_VERSION", "5");
        WizardWallet wallet;
        // A named connection of its own puts the wallet on the session's bus as a separate peer.
        QDBusConnection walletBus = QDBusConnection::connectToBus(
            session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
            QStringLiteral("wizard-wallet"));
        QVERIFY(walletBus.isConnected());
        // The object is registered before the service name, so whoever sees the name finds the
        // object behind it.
        QVERIFY(walletBus.registerVirtualObject(QStringLiteral("/modules/kwalletd5"), &wallet));
        QVERIFY(walletBus.registerService(QStringLiteral("org.kde.kwalletd5")));

        Clock::instance().setTimeScale(0.01);
        const auto path = file(QStringLiteral("wizard.json"));
        // Empty means still writing, false means failed; the two are checked apart.
        std::optional<bool> written;
        {
            KeychainCredentialStore store(QStringLiteral("ToviraTest"), path);
            auto writing = store.write(QStringLiteral("auth_data"), QStringLiteral("tok"));
            auto done = writing.then([&written](bool ok) { written = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(written.has_value(), 10000);
        }
        QVERIFY(*written);
        // Without this the test would also pass if the wallet had not been asked at all.
        QVERIFY(wallet.unanswered > 0);
        QCOMPARE(readJsonObjectFile(path).value(QStringLiteral("auth_data")).toString(),
                 QStringLiteral("tok"));
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // The next start: the file answers, the wallet is not waited for.
        std::optional<std::optional<QString>> read;
        // A second store on the same path plays the next start; the first one is already
        // destroyed.
        KeychainCredentialStore later(QStringLiteral("ToviraTest"), path);
        auto reading = later.read(QStringLiteral("auth_data"));
        auto readDone = reading.then([&read](std::optional<QString> value) { read = value; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 10000);
        Clock::instance().setTimeScale(1.0);
        QCOMPARE(*read, std::optional<QString>(QStringLiteral("tok")));
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("KDE_SESSION_VERSION");
    }

    // The bus address is not put back, so this test belongs at the end: one placed after it would
    // start without a session bus.
    void keychainWithoutBackendFallsBackToTheFile()
    {
        // No session bus here, so the keychain cannot answer.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        const auto path = file(QStringLiteral("credentials.json"));
        KeychainCredentialStore store(QStringLiteral("ToviraTest"), path);
        QVERIFY(test::await(store.write(QStringLiteral("auth_data"), QStringLiteral("tok"))));
        QCOMPARE(test::await(store.read(QStringLiteral("auth_data"))), QStringLiteral("tok"));
        QVERIFY(test::await(store.remove(QStringLiteral("auth_data"))));
        QVERIFY(!test::await(store.read(QStringLiteral("auth_data"))));
    }
};

// Gives the tests an event loop for timers and coroutines without needing a display.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
