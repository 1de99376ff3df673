/*
 * Checks the functions that turn latency, load, region and streaming services into the colours,
 * texts and counts of the node badges. Most cases are rows of a _data slot, which Qt Test feeds
 * one by one to the slot of the same name. Rows on both sides of a limit pin down where it lies,
 * so moving a threshold means changing its pair of rows. The Chinese texts double as keys for
 * translation, and the app language is shared state that a test has to put back.
 */
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "ui/kit/NodeBadges.h"

#include <QTest>

using namespace tovira;
using namespace Qt::StringLiterals;

using Latency = std::optional<int>;
// Qt Test stores column values by meta type, so the optional has to be known as one to serve in
// addColumn() and QFETCH.
Q_DECLARE_METATYPE(Latency)

// The badges' thresholds, colours and texts.
class NodeBadgesTest : public QObject {
    Q_OBJECT

private slots:
    // Colour and bars change at different limits: the colour at 120 and 250, the bars at 80, 150
    // and 250. So 119 and 120 both light 3 bars but differ in colour, while 149 and 150 share a
    // colour and drop from 3 bars to 2. A missing latency and -1 both give the poor colour with no
    // bars, whereas 0 counts as a real measurement with all 4.
    void latency_data()
    {
        QTest::addColumn<Latency>("latency");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("bars");
        // QColor ignores the alpha byte of a QRgb and is opaque, so the leading FF has no effect
        // on the comparison.
        const QColor good(0xFF34E1C4), fair(0xFFFFC857), poor(0xFFFF8A65);
        QTest::newRow("none") << Latency() << poor << 0;
        QTest::newRow("timed out") << Latency(-1) << poor << 0;
        QTest::newRow("0") << Latency(0) << good << 4;
        QTest::newRow("79") << Latency(79) << good << 4;
        QTest::newRow("80") << Latency(80) << good << 3;
        QTest::newRow("119") << Latency(119) << good << 3;
        QTest::newRow("120") << Latency(120) << fair << 3;
        QTest::newRow("149") << Latency(149) << fair << 3;
        QTest::newRow("150") << Latency(150) << fair << 2;
        QTest::newRow("249") << Latency(249) << fair << 2;
        QTest::newRow("250") << Latency(250) << poor << 1;
        QTest::newRow("5000") << Latency(5000) << poor << 1;
    }
    void latency()
    {
        QFETCH(Latency, latency);
        QFETCH(QColor, color);
        QFETCH(int, bars);
        QCOMPARE(latencyColor(latency), color);
        QCOMPARE(latencyBarsLit(latency), bars);
    }

    void latencyTexts()
    {
        QCOMPARE(latencyText(119), u"119 ms"_s);
        QCOMPARE(latencyText(0), u"0 ms"_s);
        QCOMPARE(latencyText(-1), u"超时"_s);
        setAppLanguage(AppLang::en);
        // The timeout text goes through translate() to become the English wording. The language is
        // set back to hans afterwards because later tests run in the same process.
        QCOMPARE(translate(latencyText(-1)), u"Timeout"_s);
        setAppLanguage(AppLang::hans);
    }

    // The forms in which a QML value can arrive: null as a nullptr variant, undefined as an
    // invalid one, and a number possibly as a double, so 87.0 has to become 87. A negative number
    // stays a value and is not taken for a missing latency.
    void latencyFromQml_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Latency>("latency");
        QTest::newRow("null") << QVariant::fromValue(nullptr) << Latency();
        QTest::newRow("undefined") << QVariant() << Latency();
        QTest::newRow("number") << QVariant(87.0) << Latency(87);
        QTest::newRow("negative") << QVariant(-1) << Latency(-1);
    }
    void latencyFromQml()
    {
        QFETCH(QVariant, value);
        QFETCH(Latency, latency);
        QCOMPARE(latencyFromVariant(value), latency);
        // The text is empty only when there is no latency; -1 still has one.
        QCOMPARE(NodeBadges().latencyText(value).isEmpty(), !latency.has_value());
    }

    // The steps lie at 60 and 85: 59 is still the lowest level and 84 the middle one. Only
    // clampLoad() limits the number to 0 to 100, turning -5 into 0 and 130 into 100. Colour and
    // label are asked with the raw load, so they have to cope with values outside that range.
    void load_data()
    {
        QTest::addColumn<int>("load");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("clamped");
        QTest::newRow("-5") << -5 << QColor(0xFF34E1C4) << u"流畅"_s << 0;
        QTest::newRow("59") << 59 << QColor(0xFF34E1C4) << u"流畅"_s << 59;
        QTest::newRow("60") << 60 << QColor(0xFFFFC857) << u"较忙"_s << 60;
        QTest::newRow("84") << 84 << QColor(0xFFFFC857) << u"较忙"_s << 84;
        QTest::newRow("85") << 85 << QColor(0xFFFF8A65) << u"繁忙"_s << 85;
        QTest::newRow("130") << 130 << QColor(0xFFFF8A65) << u"繁忙"_s << 100;
    }
    void load()
    {
        QFETCH(int, load);
        QFETCH(QColor, color);
        QFETCH(QString, label);
        QFETCH(int, clamped);
        QCOMPARE(loadColor(load), color);
        QCOMPARE(loadLabel(load), label);
        QCOMPARE(clampLoad(load), clamped);
    }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("key");
        // The phrases are listed by hand, so a new badge text is covered only once it is added
        // here.
        for (const char16_t* key : {u"超时", u"流畅", u"较忙", u"繁忙", u"流量", u"推荐", u"收起"})
            QTest::newRow(QString::fromUtf16(key).toUtf8()) << QString::fromUtf16(key);
    }
    void everyTextIsTranslated()
    {
        QFETCH(QString, key);
        // The keys are already the hans wording, so only the other two tables are searched. A
        // failure names the phrase, not the language.
        for (const AppLang lang : {AppLang::en, AppLang::hant})
            QVERIFY2(phraseTable(lang).contains(key), qPrintable(key));
    }

    void regions_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("accent");
        QTest::newRow("Asia") << regionAsia.toString() << QColor(0xFF2A1E2A) << QColor(0xFFFF8FA3);
        QTest::newRow("Americas") << regionAmericas.toString() << QColor(0xFF1A2440)
                                  << QColor(0xFF7FB0FF);
        QTest::newRow("Europe") << regionEurope.toString() << QColor(0xFF2A2618)
                                << QColor(0xFFFFD166);
        QTest::newRow("Oceania") << regionOceania.toString() << QColor(0xFF14302B)
                                 << QColor(0xFF5EEAD4);
        QTest::newRow("other") << regionOther.toString() << QColor(0xFF1E2538)
                               << QColor(0xFFA9B6D3);
        QTest::newRow("empty") << QString() << QColor(0xFF1E2538) << QColor(0xFFA9B6D3);
        // Regions are matched by their untranslated text: the English word gets the same neutral
        // pair as regionOther. Callers have to look up the colours before translating the name.
        QTest::newRow("translated") << u"Asia"_s << QColor(0xFF1E2538) << QColor(0xFFA9B6D3);
    }
    void regions()
    {
        QFETCH(QString, region);
        QFETCH(QColor, fill);
        QFETCH(QColor, accent);
        QCOMPARE(regionColors(region).tileFill, fill);
        QCOMPARE(regionColors(region).accent, accent);
    }

    // Names are matched exactly. "YouTube Premium" is shortened to "YouTube" and shares its
    // colour, while an unknown name keeps its text and gets the neutral colour. "netflix" in lower
    // case counts as unknown.
    void streamingServices_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::newRow("Netflix") << u"Netflix"_s << u"Netflix"_s << QColor(0xFFFF6B74);
        QTest::newRow("ChatGPT") << u"ChatGPT"_s << u"ChatGPT"_s << QColor(0xFF6FF0D8);
        QTest::newRow("YouTube Premium")
            << u"YouTube Premium"_s << u"YouTube"_s << QColor(0xFFFFB199);
        QTest::newRow("YouTube") << u"YouTube"_s << u"YouTube"_s << QColor(0xFFFFB199);
        QTest::newRow("Disney+") << u"Disney+"_s << u"Disney+"_s << QColor(0xFF7FB0FF);
        QTest::newRow("other") << u"Hulu"_s << u"Hulu"_s << QColor(0xFFC9D2E8);
        QTest::newRow("case matters") << u"netflix"_s << u"netflix"_s << QColor(0xFFC9D2E8);
    }
    void streamingServices()
    {
        QFETCH(QString, service);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(streamingChipLabel(service), label);
        QCOMPARE(streamingColor(service), color);
    }

    // A toggle exists only when there are more services than maxVisible. Three services with room
    // for 2 show two chips and "+1"; expanded, they show all three and the label for collapsing.
    // With exactly two there is no toggle, expanded or not. A negative limit acts like 0: nothing
    // is shown and all three are counted in "+3".
    void streamingChips_data()
    {
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<int>("maxVisible");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("toggle");
        const QStringList three{u"Netflix"_s, u"ChatGPT"_s, u"Disney+"_s};
        QTest::newRow("three of two") << three << 2 << false << three.first(2) << u"+1"_s;
        QTest::newRow("three expanded") << three << 2 << true << three << u"收起"_s;
        QTest::newRow("exactly two") << three.first(2) << 2 << false << three.first(2) << QString();
        QTest::newRow("two expanded") << three.first(2) << 2 << true << three.first(2) << QString();
        QTest::newRow("none") << QStringList() << 2 << false << QStringList() << QString();
        // Repeated names are not merged: the doubled list counts as six entries and just fits the
        // limit of 6.
        QTest::newRow("six of six") << three + three << 6 << false << three + three << QString();
        QTest::newRow("zero visible") << three << 0 << false << QStringList() << u"+3"_s;
        QTest::newRow("negative visible") << three << -1 << false << QStringList() << u"+3"_s;
    }
    void streamingChips()
    {
        QFETCH(QStringList, services);
        QFETCH(int, maxVisible);
        QFETCH(bool, expanded);
        QFETCH(QStringList, shown);
        QFETCH(QString, toggle);
        const auto content = streamingChipsContent(services, maxVisible, expanded);
        QCOMPARE(content.shown, shown);
        // The flag is checked against the expected label, so it has to be set exactly when the
        // toggle has a text.
        QCOMPARE(content.more, !toggle.isEmpty());
        QCOMPARE(content.toggleLabel, toggle);
    }
};

// No window is opened and QColor is a plain value type, so a core application without a GUI is
// enough.
QTEST_GUILESS_MAIN(NodeBadgesTest)
#include "tst_nodebadges.moc"
