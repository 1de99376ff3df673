/*
 * Checks that a share link becomes the expected core configuration for each route mode and
 * blocking choice, and that the pruning and blocking steps behave when called alone. The golden
 * cases set the process-wide blocking switches, build the configuration and compare its text with
 * a stored file; the smaller tables feed JSON text to one step and compare the dump. Route mode
 * and blocking switches are global to the process, so a case that changes them puts the starting
 * values back. ordered_json keeps keys in insertion order, which makes the compared texts depend
 * on that order.
 */
#include "engine/CoreConfig.h"
#include "engine/ShareLink.h"

#include <QFile>
#include <QtTest>

using namespace tovira;
using Json = nlohmann::ordered_json;

namespace {

// Used by the smart rows. Changing any part of this link changes the golden files of those rows.
const QString kReality = QStringLiteral(
    "vless://b831381d-6324-4d53-ad4f-8cda48b30811@203.0.113.7:8443?encryption=none"
    "&flow=xtls-rprx-vision&security=reality&sni=www.example.org&fp=chrome"
    "&pbk=SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc&type=tcp#HK");
// Used by the global rows and the route mode case. The path is percent-encoded, %2Fray standing
// for /ray.
const QString kTlsWs = QStringLiteral(
    "vless://b831381d-6324-4d53-ad4f-8cda48b30811@node.example.com:443?security=tls"
    "&type=ws&host=cdn.example.com&path=%2Fray#JP");

// TOVIRA_GOLDEN_DIR has to be defined by the build as a string literal, since it is joined with
// "/" at compile time.
QString goldenPath(const QString& name)
{
    return QStringLiteral(TOVIRA_GOLDEN_DIR "/") + name;
}

// Sets the process-wide switches for one case and puts them back after it.
class BlockingScope {
public:
    BlockingScope(bool ad, bool malware)
    {
        setCoreAdBlock(ad);
        setCoreMalwareBlock(malware);
    }
    // Both switches go to false, not to what they were before, so scopes must not be nested: the
    // end of an inner one would also turn off what the outer one had set.
    ~BlockingScope()
    {
        setCoreAdBlock(false);
        setCoreMalwareBlock(false);
    }
};

}  // namespace

// Qt Test runs the slots in the order they are declared, which is what lets the check of the
// starting values see a process that no other case has touched.
class TestCoreConfig : public QObject {
    Q_OBJECT

private slots:
    // Runs first: the process starts in smart mode without blocking.
    void startsSmartWithoutBlocking()
    {
        QCOMPARE(engineRouteMode(), RouteMode::smart);
        QVERIFY(!coreAdBlock());
        QVERIFY(!coreMalwareBlock());
    }

    // Whole configurations as exact text: key order, pruning and cleaning
    // all show here. TOVIRA_UPDATE_GOLDEN=1 rewrites the files.
    void goldenConfigurations_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<RouteMode>("mode");
        QTest::addColumn<bool>("ad");
        QTest::addColumn<bool>("malware");
        QTest::addColumn<QString>("golden");
        const auto smart = RouteMode::smart;
        const auto global = RouteMode::global;
        // Two modes times four blocking combinations give eight rows, each with its own golden
        // file. The link goes with the mode, so the two groups also cover different transports and
        // security settings.
        QTest::newRow("smart") << kReality << smart << false << false << "smart.json";
        QTest::newRow("smart ad") << kReality << smart << true << false << "smart-ad.json";
        QTest::newRow("smart malware")
            << kReality << smart << false << true << "smart-malware.json";
        QTest::newRow("smart ad malware")
            << kReality << smart << true << true << "smart-ad-malware.json";
        QTest::newRow("global") << kTlsWs << global << false << false << "global.json";
        QTest::newRow("global ad") << kTlsWs << global << true << false << "global-ad.json";
        QTest::newRow("global malware")
            << kTlsWs << global << false << true << "global-malware.json";
        QTest::newRow("global ad malware")
            << kTlsWs << global << true << true << "global-ad-malware.json";
    }
    void goldenConfigurations()
    {
        QFETCH(QString, link);
        QFETCH(RouteMode, mode);
        QFETCH(bool, ad);
        QFETCH(bool, malware);
        QFETCH(QString, golden);
        // The scope needs a name: an unnamed temporary would end at the semicolon and the build
        // below would run without blocking. Its destructor also runs when a failed check returns
        // early.
        const BlockingScope blocking(ad, malware);
        QString error;
        const auto config = buildCoreConfig(link, mode, &error);
        // On failure this leaves the function with the builder's own message, so config holds a
        // value wherever it is dereferenced below.
        QVERIFY2(config, qPrintable(error));

        QFile file(goldenPath(golden));
        // An unset or non-numeric variable reads as 0. In update mode nothing is compared, so such
        // a run passes whatever the builder wrote.
        if (qEnvironmentVariableIntValue("TOVIRA_UPDATE_GOLDEN")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(*config + '\n');
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // The line feed added on writing is trimmed off here, so only the JSON text itself counts.
        QCOMPARE(QString::fromUtf8(*config), QString::fromUtf8(file.readAll().trimmed()));
    }

    void followsTheProcessWideRouteMode()
    {
        const auto link = parseShareLink(kTlsWs);
        QVERIFY(link);
        // The overloads without a mode must pick up this process-wide value, whether they get a
        // parsed link or its text. Each result is compared with the overload that is told the
        // mode.
        setEngineRouteMode(RouteMode::global);
        QCOMPARE(buildCoreConfig(*link), buildCoreConfig(*link, RouteMode::global));
        QCOMPARE(buildCoreConfig(kTlsWs), buildCoreConfig(*link, RouteMode::global));
        // Going back to smart proves that the mode is read at each build and not remembered, and
        // leaves the process in its starting mode.
        setEngineRouteMode(RouteMode::smart);
        QCOMPARE(buildCoreConfig(*link), buildCoreConfig(*link, RouteMode::smart));
    }

    void pruneEmpty_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Only null goes: an empty string, false and 0 are real values and stay.
        QTest::newRow("scalars stay") << R"({"a":"","b":false,"c":0,"d":null})"
                                      << R"({"a":"","b":false,"c":0})";
        // Pruning works from the inside out. In d, {"e":[]} first becomes {} and is then dropped,
        // leaving [1]; in c every element goes, so c itself goes too.
        QTest::newRow("emptied containers go")
            << R"({"a":{"b":null},"c":[null,{},[[]]],"d":[1,{"e":[]}],"f":{}})"
            << R"({"d":[1]})";
        // The top-level value stays as {} even when everything in it was removed.
        QTest::newRow("all gone") << R"({"a":[{"b":null}]})"
                                  << R"({})";
    }
    void pruneEmpty()
    {
        QFETCH(QString, input);
        auto value = Json::parse(input.toStdString());
        // The namespace is spelled out because the slot of the same name hides the free function
        // inside this class. The value is changed in place.
        tovira::pruneEmpty(value);
        QTEST(QString::fromStdString(value.dump()), "output");
    }

    void applyBlocking_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // An outbound already tagged block is reused, untouched down to its key order, while the
        // rule and the DNS servers are added.
        QTest::newRow("existing block outbound kept single")
            << R"({"outbounds":[{"tag":"block","protocol":"blackhole"}],"routing":{"rules":[]}})"
            << R"({"outbounds":[{"tag":"block","protocol":"blackhole"}],"routing":{"rules":[)"
               R"({"type":"field","outboundTag":"block","domain":["geosite:category-ads-all"]}]},)"
               R"("dns":{"servers":["1.1.1.2","1.0.0.2"]}})";
        // Everything absent is created: the block outbound, the rules list inside an empty routing
        // object, and dns, which lands last because keys keep insertion order.
        QTest::newRow("no dns takes the default servers")
            << R"({"outbounds":[],"routing":{}})"
            << R"({"outbounds":[{"protocol":"blackhole","tag":"block"}],"routing":{"rules":[)"
               R"({"type":"field","outboundTag":"block","domain":["geosite:category-ads-all"]}]},)"
               R"("dns":{"servers":["1.1.1.2","1.0.0.2"]}})";
    }
    void applyBlocking()
    {
        QFETCH(QString, input);
        auto config = Json::parse(input.toStdString());
        tovira::applyBlocking(config, true, true);
        QTEST(QString::fromStdString(config.dump()), "output");
    }

    // With a link that cannot be parsed, the builder returns nothing and passes on the parser's
    // message.
    void unparsableLinkGivesTheLinkError()
    {
        QString error;
        QCOMPARE(buildCoreConfig(QStringLiteral("vless:/broken"), RouteMode::smart, &error),
                 std::nullopt);
        QCOMPARE(error, QStringLiteral("url is invalid"));
    }
};

QTEST_GUILESS_MAIN(TestCoreConfig)
#include "tst_coreconfig.moc"
