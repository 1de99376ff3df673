// The status card's switching text in a real window: the first content is
// there at once, a change cross-fades the old content out and the new one in,
// and a change that needs no transition (hidden, or the same key) has none.
#include "app/AnimationTime.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QtTest>

using namespace tovira;

namespace {

// `shown` is a text, or an object with the key and the text to show.
const char* const scene = R"(
import QtQuick
import Tovira

Item {
    property var shown: "第一行"
    property bool hidden: false

    SwitchingText {
        objectName: "switcher"
        x: 100
        y: 100
        visible: !parent.hidden
        value: parent.shown
        delegate: AppText {
            required property var value

            objectName: "switched"
            text: typeof value === "object" ? value.text : value
            size: 24
            weight: 700
            color: "#FFFFFF"
        }
    }
}
)";

qreal effectiveOpacity(const QQuickItem* item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
}

// How far below its place the item is drawn.
qreal drop(QQuickItem* item, QQuickItem* switcher)
{
    return item->mapToItem(switcher, QPointF(0, 0)).y() - (switcher->height() - item->height()) / 2;
}

QVariantMap keyed(const char* key, const char* text)
{
    return {{QStringLiteral("key"), QString::fromUtf8(key)},
            {QStringLiteral("text"), QString::fromUtf8(text)}};
}

}  // namespace

class TestSwitchingText : public QObject {
    Q_OBJECT

    std::unique_ptr<test::QmlWindow> m_view;

    QQuickItem* switcher() const { return m_view->item(QStringLiteral("switcher")); }

    // The contents in the window, the new one first.
    QList<QQuickItem*> contents() const
    {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{m_view->window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* it = pending.takeFirst();
            if (it->objectName() == QLatin1String("switched") && it->isVisible())
                found.append(it);
            pending.append(it->childItems());
        }
        return found;
    }

    QStringList texts() const
    {
        QStringList all;
        for (QQuickItem* content : contents()) all.append(content->property("text").toString());
        return all;
    }

    // The brightest channel value drawn inside the item.
    int brightest(const QImage& frame, QQuickItem* item) const
    {
        int most = 0;
        for (int y = 0; y < int(item->height()); ++y) {
            for (int x = 0; x < int(item->width()); ++x)
                most = std::max(most, m_view->pixel(frame, item, QPointF(x, y)).red());
        }
        return most;
    }

private slots:
    void init()
    {
        m_view = std::make_unique<test::QmlWindow>(QSize(500, 300));
        QVERIFY2(m_view->loadData(scene), qPrintable(m_view->errors()));
    }

    void cleanup()
    {
        m_view.reset();
        setGlobalAnimationTimeFactor(1);
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    // The first frame already shows the first text, fully opaque and in place.
    void firstContentIsThereAtOnce()
    {
        QCOMPARE(texts(), QStringList{QStringLiteral("第一行")});
        QQuickItem* first = contents().constFirst();
        QCOMPARE(effectiveOpacity(first), 1.0);
        QCOMPARE(drop(first, switcher()), 0.0);
        QVERIFY(!switcher()->property("switching").toBool());
        QVERIFY(brightest(m_view->grab(), first) > 240);
    }

    // A change fades the old text out in place while the new one fades in,
    // rising into place; then only the new one is left.
    void changeCrossFades()
    {
        // Ten times slower: the middle of the switch lasts long enough to look at.
        setGlobalAnimationTimeFactor(10);
        m_view->root()->setProperty("shown", QStringLiteral("第二行更长一些"));
        QCOMPARE(texts(),
                 (QStringList{QStringLiteral("第二行更长一些"), QStringLiteral("第一行")}));
        QVERIFY(switcher()->property("switching").toBool());

        QTRY_VERIFY(effectiveOpacity(contents().constFirst()) >= 0.5);
        const QList<QQuickItem*> both = contents();
        QCOMPARE(both.size(), 2);
        const qreal incoming = effectiveOpacity(both[0]);
        const qreal outgoing = effectiveOpacity(both[1]);
        QVERIFY2(incoming < 1 && outgoing > 0 && outgoing < 1,
                 qPrintable(QStringLiteral("in %1, out %2").arg(incoming).arg(outgoing)));
        QVERIFY(drop(both[0], switcher()) > 0);
        QVERIFY(drop(both[0], switcher()) < both[0]->height() / 4);
        QCOMPARE(drop(both[1], switcher()), 0.0);
        // The card is as wide as the wider of the two.
        QCOMPARE(switcher()->width(), std::max(both[0]->width(), both[1]->width()));

        QTRY_VERIFY(!switcher()->property("switching").toBool());
        QCOMPARE(texts(), QStringList{QStringLiteral("第二行更长一些")});
        QQuickItem* shown = contents().constFirst();
        QCOMPARE(effectiveOpacity(shown), 1.0);
        QCOMPARE(drop(shown, switcher()), 0.0);
    }

    // A change while hidden, or a new value with the same key, shows at once
    // with no animation running.
    void changeWithoutTransition_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("text");
        QTest::newRow("hidden") << QVariant(QStringLiteral("第一行"))
                                << QVariant(QStringLiteral("第二行")) << true
                                << QStringLiteral("第二行");
        QTest::newRow("same key") << QVariant(keyed("k", "第一行")) << QVariant(keyed("k", "改了"))
                                  << false << QStringLiteral("改了");
    }
    void changeWithoutTransition()
    {
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        QFETCH(bool, hidden);
        QFETCH(QString, text);
        QObject* root = m_view->root();
        root->setProperty("shown", before);
        QTRY_VERIFY(!switcher()->property("switching").toBool());
        root->setProperty("hidden", hidden);
        root->setProperty("shown", after);
        QVERIFY(!switcher()->property("switching").toBool());
        root->setProperty("hidden", false);
        QCOMPARE(texts(), QStringList{text});
        QCOMPARE(effectiveOpacity(contents().constFirst()), 1.0);
        QCOMPARE(drop(contents().constFirst(), switcher()), 0.0);
    }

    // Hiding it in the middle of a switch ends the switch: only the new text.
    void hidingEndsASwitch()
    {
        setGlobalAnimationTimeFactor(10);
        m_view->root()->setProperty("shown", QStringLiteral("第二行"));
        QVERIFY(switcher()->property("switching").toBool());
        m_view->root()->setProperty("hidden", true);
        QVERIFY(!switcher()->property("switching").toBool());
        m_view->root()->setProperty("hidden", false);
        QCOMPARE(texts(), QStringList{QStringLiteral("第二行")});
        QCOMPARE(effectiveOpacity(contents().constFirst()), 1.0);
    }
};

QTEST_MAIN(TestSwitchingText)
#include "tst_switchingtext.moc"
