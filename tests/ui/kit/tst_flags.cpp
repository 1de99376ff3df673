/*
 * Checks the flag pictures at three stages: the asset path for a country code, the bitmap drawn
 * from it, and the cache that hands bitmaps out by key. rasterizeFlag() answers directly, while
 * flagImage() answers null at first and calls back when the bitmap is ready, so its tests have to
 * let the event loop run. The cache and its raster counter outlast a single test, so counts are
 * compared with a value read inside the test.
 */
#include "support/Waits.h"
#include "ui/kit/FlagPicture.h"
#include "ui/kit/Flags.h"

#include <QGuiApplication>
#include <QTest>

using namespace tovira;
using namespace Qt::StringLiterals;

namespace {

// Waits for a key's bitmap; answers it, or a null image when none comes.
QImage waitForFlag(const QString& key)
{
    QImage image;
    QTest::qWaitFor(
        [&] {
            // Each poll asks again: the first request starts the work, a later one finds the
            // finished bitmap.
            image = flagImage(key);
            return !image.isNull();
        },
        tovira::test::kHangMs);
    return image;
}

}  // namespace

class FlagsTest : public QObject {
    Q_OBJECT

private slots:
    void assetPaths_data()
    {
        // Codes match in either case, and an empty path stands for no picture at all.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("path");
        QTest::newRow("jp") << u"jp"_s << u"assets/flags/jp.svg"_s;
        QTest::newRow("JP") << u"JP"_s << u"assets/flags/jp.svg"_s;
        QTest::newRow("tw") << u"tw"_s << u"assets/flags/cn.svg"_s;
        QTest::newRow("TW") << u"TW"_s << u"assets/flags/cn.svg"_s;
        QTest::newRow("CN") << u"CN"_s << u"assets/flags/cn.svg"_s;
        QTest::newRow("AQ") << u"AQ"_s << u"assets/flags/aq.svg"_s;
        QTest::newRow("MO") << u"MO"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("USA") << u"USA"_s << QString();
    }
    void assetPaths()
    {
        QFETCH(QString, code);
        QFETCH(QString, path);
        // value_or() turns a missing path into the empty string that the rows expect.
        QCOMPARE(flagAssetPath(code).value_or(QString()), path);
    }

    // Every picture loads and stays inside its rectangle, which it fills.
    void everyFlagFillsItsRectangle_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString& code : flagCodes()) QTest::newRow(code.toLatin1()) << code;
    }
    void everyFlagFillsItsRectangle()
    {
        QFETCH(QString, code);
        const QImage image = rasterizeFlag(code);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(128, 96));
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 128; ++x) {
                // The flag covers x 18..109 and y 14..81 of the 128x96 image, 92x68 pixels, with
                // equal margins on opposite sides: 128 - 110 = 18 and 96 - 82 = 14.
                const bool inside = x >= 18 && x < 110 && y >= 14 && y < 82;
                const int alpha = qAlpha(image.pixel(x, y));
                if (!inside && alpha != 0)
                    QFAIL(qPrintable(u"paint outside the flag at %1,%2"_s.arg(x).arg(y)));
                // Edges and the seams between stripes may be antialiased; the
                // inner part is covered.
                const bool core = x > 18 && x < 109 && y > 14 && y < 81;
                // The one-pixel rim is exempt: x = 18 may have any alpha, x = 19 needs at least
                // 160.
                if (core && alpha < 160)
                    QFAIL(qPrintable(u"hole in the flag at %1,%2"_s.arg(x).arg(y)));
            }
        }
    }

    void picturesLookLikeTheirFlags()
    {
        // Japan: white field, red disc in the middle.
        const QImage jp = rasterizeFlag(u"JP"_s);
        // (22,18) lies just inside the flag's top left corner, (64,48) is the centre of the image.
        QCOMPARE(QColor(jp.pixel(22, 18)), QColor(Qt::white));
        QCOMPARE(QColor(jp.pixel(64, 48)).red(), 0xbc);
        // Taiwan shares China's picture.
        QCOMPARE(rasterizeFlag(u"TW"_s), rasterizeFlag(u"CN"_s));
    }

    void cacheMakesEachKeyOnce()
    {
        // Needs a key that nothing in this process has asked flagImage() for yet; otherwise the
        // first call would not answer null.
        int ready = 0;
        QVERIFY(flagImage(u"SE"_s, [&] { ++ready; }).isNull());
        // A second caller while it is being made hears of it as well.
        QVERIFY(flagImage(u"SE"_s, [&] { ++ready; }).isNull());
        // Runs the event loop until both callers have been told.
        QTRY_COMPARE(ready, 2);
        // Read after the bitmap is made, so the repeated requests below must leave it unchanged.
        const int made = flagRasterCount();
        const QImage first = flagImage(u"SE"_s);
        QVERIFY(!first.isNull());
        for (int i = 0; i < 10; ++i) QCOMPARE(flagImage(u"SE"_s), first);
        QCOMPARE(flagRasterCount(), made);
        // Each case is its own entry, drawn from the same picture.
        QCOMPARE(waitForFlag(u"se"_s), first);
        QCOMPARE(flagRasterCount(), made + 1);
    }

    void keyWithoutPictureIsTriedOnce()
    {
        const int made = flagRasterCount();
        int ready = 0;
        QVERIFY(flagImage(u"XX"_s, [&] { ++ready; }).isNull());
        // Nothing signals that a picture is missing, so the wait gives an unwanted callback time
        // to arrive.
        QTest::qWait(100);
        QVERIFY(flagImage(u"XX"_s, [&] { ++ready; }).isNull());
        QTest::qWait(100);
        QCOMPARE(ready, 0);
        QCOMPARE(flagRasterCount(), made);
    }

    void emptyKeyDrawsNothing()
    {
        int ready = 0;
        QVERIFY(flagImage(QString(), [&] { ++ready; }).isNull());
        QTest::qWait(100);
        QVERIFY(flagImage(QString()).isNull());
        QCOMPARE(ready, 0);
    }

    void textKeyBecomesLargeText()
    {
        // A three-letter key has no asset path, yet it still gets a bitmap of the usual size.
        const QImage image = waitForFlag(u"USA"_s);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(128, 96));
        int painted = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 128; ++x) painted += qAlpha(image.pixel(x, y)) > 0;
        // About 4% of the 12288 pixels: enough to rule out an empty image or a few specks, without
        // fixing the font's exact shapes.
        QVERIFY(painted > 500);
    }

    void coverKeepsTheFlagAndRoundsItsCorners()
    {
        const QImage flag = rasterizeFlag(u"FR"_s);
        const QImage tile = coverFlag(flag, {40, 30}, 5);
        QCOMPARE(tile.size(), QSize(40, 30));
        QCOMPARE(qAlpha(tile.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(tile.pixel(39, 29)), 0);
        // The middle of the top edge is opaque, so the tile is filled by the flag itself and not
        // by the transparent margin around it in the source.
        QCOMPARE(qAlpha(tile.pixel(20, 0)), 255);
        // Both points are the centres of their images: (20,15) of 40x30 and (64,48) of 128x96.
        QCOMPARE(QColor(tile.pixel(20, 15)), QColor(flag.pixel(64, 48)));
    }
};

QTEST_MAIN(FlagsTest)
#include "tst_flags.moc"
