// Text helpers of the home pages and result sheets, also those the other pages share.
#include "app/base/ByteText.h"
#include "app/base/Localisation.h"
#include "app/models/SubscriptionInfo.h"
#include "ui/home/HomeFormat.h"

#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;

// Mostly tables of input and expected text. Several slots have the name of the function they test,
// which hides it inside the class; those calls need the tovira:: prefix.
class TestHomeFormat : public QObject {
    Q_OBJECT

private slots:
    // The duration units are translated, so the expected ones hold just for this language.
    void initTestCase() { setAppLanguage(AppLang::hans); }

    void formatBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        const qint64 k = 1024;
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("below a KB") << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << k << "1 KB";
        QTest::newRow("KB rounds to whole") << qint64(1536) << "2 KB";
        // One byte short of a megabyte. The unit is chosen before rounding, so 1023.999 KB becomes
        // "1024 KB" and not "1 MB".
        QTest::newRow("rounds up without a further step") << qint64(1048575) << "1024 KB";
        QTest::newRow("MB with a decimal") << qint64(1572864) << "1.5 MB";
        QTest::newRow("whole GB drops zeros") << k * k * k << "1 GB";
        QTest::newRow("GB") << qint64(1.2 * double(k * k * k)) << "1.2 GB";
        // Ten times 1024^5 bytes is 10 * 1024 TB; there is no larger unit to move to.
        QTest::newRow("stops at TB") << 10 * k * k * k * k * k << "10240 TB";
    }
    void formatBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(tovira::formatBytes(bytes), text);
    }

    void splitByteText()
    {
        // 1572864 is 1.5 * 1048576, the same value as in the table above, here as a pair of number
        // and unit.
        QCOMPARE(tovira::splitByteText(1572864),
                 std::make_pair(QStringLiteral("1.5"), QStringLiteral("MB")));
        QCOMPARE(tovira::splitByteText(0),
                 std::make_pair(QStringLiteral("0"), QStringLiteral("B")));
    }

    void daysUntilExpiry_data()
    {
        QTest::addColumn<qint64>("secondsAhead");
        QTest::addColumn<int>("days");
        // The time left is cut to whole hours and these are then rounded up to days: 1800 seconds
        // hold no whole hour and give 0, one hour gives 1, and 25 hours give 2.
        QTest::newRow("half an hour: no whole hour") << qint64(1800) << 0;
        QTest::newRow("one hour") << qint64(3600) << 1;
        QTest::newRow("25 hours") << qint64(25 * 3600) << 2;
        QTest::newRow("exactly a day") << qint64(24 * 3600) << 1;
        QTest::newRow("past") << qint64(-5 * 24 * 3600) << 0;
        // 400 * 365 is 146000 days, which is capped at 99999.
        QTest::newRow("400 years") << qint64(400) * 365 * 24 * 3600 << 99999;
    }
    void daysUntilExpiry()
    {
        QFETCH(qint64, secondsAhead);
        QFETCH(int, days);
        const QDateTime now = QDateTime::currentDateTime();
        SubscriptionInfo subscription;
        subscription.expiresAt = now.addSecs(secondsAhead);
        QCOMPARE(tovira::daysUntilExpiry(subscription, now), std::optional<int>(days));
    }
    void neverExpiringHasNoDays()
    {
        // Without an expiry the result is empty, which callers must tell apart from the 0 of a
        // plan that has run out.
        QCOMPARE(tovira::daysUntilExpiry(SubscriptionInfo{}), std::nullopt);
    }

    // Number and unit are joined by a bar. The units are binary: 1500000 / 1048576 is 1.43, shown
    // as 1.4, and 2000000000 / 1073741824 is 1.86.
    void sessionBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("KB without decimals") << qint64(500) << "0|KB";
        QTest::newRow("MB with one decimal") << qint64(1500000) << "1.4|MB";
        QTest::newRow("MB from 100 without") << qint64(150000000) << "143|MB";
        QTest::newRow("GB with two") << qint64(2000000000) << "1.86|GB";
    }
    void sessionBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatSessionBytes(bytes), text);
    }

    // Up to two units appear, picked by size: 3720 seconds are one hour and two minutes.
    void sessionDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << qint64(59) << "59|秒";
        QTest::newRow("minutes") << qint64(61) << "1|分|1|秒";
        QTest::newRow("hours") << qint64(3720) << "1|小时|2|分";
    }
    void sessionDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatSessionDuration(std::chrono::seconds(seconds)), text);
    }

    void sessionDurationFollowsLanguage()
    {
        // The units are looked up at the time of the call, so a text already formatted does not
        // change with the language.
        setAppLanguage(AppLang::en);
        QCOMPARE(formatSessionDuration(61s), QStringLiteral("1|min|1|s"));
        setAppLanguage(AppLang::hans);
    }

    // Letters and digits become one bullet apiece and the separators stay, so the masked text
    // keeps the length and shape of the address.
    void maskAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("masked");
        QTest::newRow("IPv4: dots and bullets") << "203.0.113.9"
                                                << "•••.•.•••.•";
        QTest::newRow("IPv6 keeps its colons") << "2001:db8::Af"
                                               << "••••:•••::••";
    }
    void maskAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, masked);
        QCOMPARE(tovira::maskAddress(address), masked);
    }
};

QTEST_GUILESS_MAIN(TestHomeFormat)
#include "tst_homeformat.moc"
