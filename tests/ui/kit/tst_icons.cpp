/*
 * Checks the icon set without a window: the table of names, the SVG text built around an icon's
 * body, the shape found for a name, and the images drawn from it. Expected pixels are worked out
 * from the 24-unit grid that the SVG view box sets, so a grid point is multiplied by the image
 * size over 24. The render counter outlasts a single test, so the cache test compares it with a
 * value read at its start.
 */
#include "ui/kit/IconSet.h"

#include <QGuiApplication>
#include <QTest>

using namespace tovira;
using namespace Qt::StringLiterals;

namespace {

// Counts pixels more than half opaque, which leaves out the faint part of antialiased edges.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void tableHoldsEveryIcon()
    {
        const QStringList names = iconNames();
        QCOMPARE(names.size(), 44);
        // As a set the names still number 44, so none occurs twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 44);
        QCOMPARE(names.first(), u"bolt"_s);
        QCOMPARE(names.at(1), u"starFilled"_s);
        for (const QString& name : names)
            QVERIFY2(!iconImage(name, 24, Qt::white, 2).isNull(), qPrintable(name));
    }

    void svgText_data()
    {
        QTest::addColumn<double>("stroke");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("opening");
        // The width is written with one decimal even when whole: 2.0 gives "2.0", not "2".
        QTest::newRow("outline 2")
            << 2.0 << false
            << uR"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.0" stroke-linecap="round" stroke-linejoin="round">)"_s;
        QTest::newRow("outline 1.8")
            << 1.8 << false
            << uR"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)"_s;
        // Filling swaps the fill and stroke values but leaves the stroke width in the text.
        QTest::newRow("filled")
            << 2.4 << true
            << uR"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="currentColor" stroke="none" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round">)"_s;
    }

    void svgText()
    {
        QFETCH(double, stroke);
        QFETCH(bool, filled);
        QFETCH(QString, opening);
        const QString body = uR"(<path d="m9 6 6 6-6 6"/>)"_s;
        QCOMPARE(iconSvg(body, stroke, filled), opening + body + u"</svg>"_s);
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<bool>("filled");
        // Lookup is case-sensitive, and a name without an entry gets the outlined info shape. The
        // two stars share one body and differ only in the filled flag.
        QTest::newRow("bolt") << u"bolt"_s << u"bolt"_s << true;
        QTest::newRow("starFilled") << u"starFilled"_s << u"star"_s << true;
        QTest::newRow("star") << u"star"_s << u"starFilled"_s << false;
        QTest::newRow("capital Home") << u"Home"_s << u"info"_s << false;
        QTest::newRow("empty") << QString() << u"info"_s << false;
        QTest::newRow("unknown") << u"nonsense"_s << u"info"_s << false;
    }

    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(QString, sameAs);
        QFETCH(bool, filled);
        const IconShape shape = iconShape(name);
        QCOMPARE(shape.filled, filled);
        QCOMPARE(shape.body, iconShape(sameAs).body);
    }

    void keyIsLockWithKeyhole()
    {
        QCOMPARE(iconShape(u"key"_s).body,
                 iconShape(u"lock"_s).body + uR"(<path d="M12 15v2"/>)"_s);
    }

    void unknownNameDrawsTheInfoIcon()
    {
        const QImage info = iconImage(u"info"_s, 32, QColor(0xFF34E1C4), 2);
        QCOMPARE(iconImage(u"Home"_s, 32, QColor(0xFF34E1C4), 2), info);
        QCOMPARE(iconImage(QString(), 32, QColor(0xFF34E1C4), 2), info);
        // The lower-case name has its own icon, so it was the capital letter that led to the
        // fallback above.
        QVERIFY(iconImage(u"home"_s, 32, QColor(0xFF34E1C4), 2) != info);
    }

    void filledIconIsSolidOutlineIsNot()
    {
        const QImage solid = iconImage(u"starFilled"_s, 48, QColor(0xFFFFC857), 2);
        const QImage outline = iconImage(u"star"_s, 48, QColor(0xFFFFC857), 2);
        // The star's centre is painted only when filled, in exactly the colour.
        QCOMPARE(QColor(solid.pixel(24, 24)), QColor(0xFFFFC857));
        // Pixel (24,24) of 48 is the grid's centre (12,12), well inside the star's outline.
        QCOMPARE(qAlpha(outline.pixel(24, 24)), 0);
        QVERIFY2(opaquePixels(solid) > opaquePixels(outline),
                 qPrintable(u"%1 %2"_s.arg(opaquePixels(solid)).arg(opaquePixels(outline))));
    }

    void strokeScalesWithTheIcon()
    {
        // "signal"'s right bar is a vertical stroke at x = 20 of the grid: at 96
        // pixels a stroke of 2 grid units is 8 pixels wide.
        const QImage image = iconImage(u"signal"_s, 96, Qt::white, 2);
        // The scale is 96 / 24 = 4, so the bar is centred at x = 80 and covers about 76..84. The
        // scan over 70..89 holds it with room on both sides, along the row at grid y = 12.
        int wide = 0;
        for (int x = 70; x < 90; ++x) wide += qAlpha(image.pixel(x, 48)) > 128;
        // One pixel either way is allowed for antialiased edges.
        QVERIFY2(wide >= 7 && wide <= 9, qPrintable(QString::number(wide)));
    }

    void colourAppliesWithItsAlpha()
    {
        const QImage image = iconImage(u"bolt"_s, 48, QColor::fromRgba(0x80FF0000), 2);
        // Grid point (12,13), inside the bolt. pixelColor() gives the colour without alpha
        // multiplied in, so red stays 255 at half opacity, while alpha may be off by one from
        // rounding.
        const QColor centre = image.pixelColor(24, 26);
        QCOMPARE(centre.red(), 255);
        QVERIFY2(qAbs(centre.alpha() - 0x80) <= 1, qPrintable(centre.name(QColor::HexArgb)));
    }

    void eachVariantRendersOnce()
    {
        // The variant used here must be new to this process, or the first call would render
        // nothing.
        const int before = iconRenderCount();
        const QImage first = iconImage(u"gauge"_s, 20, QColor(0xFF4C8DFF), 2.2);
        QCOMPARE(iconRenderCount(), before + 1);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(iconImage(u"gauge"_s, 20, QColor(0xFF4C8DFF), 2.2), first);
        QCOMPARE(iconRenderCount(), before + 1);
        // Stroke, size and colour each change alone, the colour by a single step of blue. Each is
        // a variant of its own, so three renders join the first one: before + 4.
        iconImage(u"gauge"_s, 20, QColor(0xFF4C8DFF), 2.4);
        iconImage(u"gauge"_s, 21, QColor(0xFF4C8DFF), 2.2);
        iconImage(u"gauge"_s, 20, QColor(0xFF4C8DFE), 2.2);
        QCOMPARE(iconRenderCount(), before + 4);
    }
};

QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
