#include "app/CredentialStore.h"
#include "app/JsonFile.h"
#include "app/SettingsStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovira;

class TestSettingsStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }
    static void writeRaw(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void unreadableFilesReadAsNoValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("{\"app_lang\": \"en\"");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01", 4);
    }
    void unreadableFilesReadAsNoValues()
    {
        QFETCH(QByteArray, content);
        const auto path = file(QStringLiteral("broken.json"));
        writeRaw(path, content);
        SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
        QVERIFY(!store.text(QStringLiteral("app_lang")));
        // A write replaces the broken file with a valid one.
        QVERIFY(store.setText(QStringLiteral("app_lang"), QStringLiteral("hant")));
        SettingsStore reread(path, std::make_unique<MemoryCredentialStore>());
        QCOMPARE(reread.text(QStringLiteral("app_lang")), QStringLiteral("hant"));
    }

    void missingFileReadsAsNoValues()
    {
        SettingsStore store(file(QStringLiteral("absent/settings.json")),
                            std::make_unique<MemoryCredentialStore>());
        QVERIFY(!store.flag(QStringLiteral("auto_connect")));
        QVERIFY(!store.stringList(QStringLiteral("favorites")));
    }

    void valuesSurviveANewStoreAndWrongTypesReadAsAbsent()
    {
        const auto path = file(QStringLiteral("roundtrip.json"));
        {
            SettingsStore store(path, std::make_unique<MemoryCredentialStore>());
            QVERIFY(store.setText(QStringLiteral("route_mode"), QStringLiteral("global")));
            QVERIFY(store.setFlag(QStringLiteral("auto_connect"), true));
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
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(folder).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!store.setText(QStringLiteral("protocol"), QStringLiteral("tcp")));
        QCOMPARE(store.text(QStringLiteral("protocol")), QStringLiteral("auto"));
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void fallbackSecretsAreOwnerOnly()
    {
        const auto path = file(QStringLiteral("secret.json"));
        QVERIFY(writeJsonObjectFile(path,
                                    QJsonObject{{QStringLiteral("auth_data"), QStringLiteral("t")}},
                                    FileAccess::OwnerOnly));
        QCOMPARE(
            QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
    }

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

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
