/*
 * Loads small QML scenes into a window and checks the controls by their pixels, their properties
 * and what clicks and keys do to them. Before each test a fresh window gets the scene with the
 * controls side by side; the two keyboard tests replace it with a window and scene of their own.
 * Handlers in the scenes count clicks and activations in properties of the root item, which the
 * tests read back. Most expected colours and positions follow from the sizes and colours written
 * in the scenes, so the two have to change together. After each test the window is destroyed first
 * and the QML warnings are checked afterwards, so that those raised during teardown count too.
 */
#include "support/KeyboardWalk.h"
#include "support/QmlWindow.h"
#include "support/RequestRecorder.h"
#include "support/TestSupport.h"

#include <QFontInfo>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;

namespace {

// The kit's controls side by side on a black window, each with an objectName.
const char* const controlsScene = R"(
import QtQuick
import Tovira

Item {
    property int primaryClicks: 0
    property int busyClicks: 0
    property int disabledClicks: 0
    property int cardTaps: 0
    property int plainCardTaps: 0
    property string markup: ""
    property int rowTaps: 0

    PrimaryButton {
        objectName: "primary"
        x: 20; y: 20; width: 200; height: 52
        label: "连接"
        onClicked: primaryClicks++
    }
    PrimaryButton {
        objectName: "busy"
        x: 240; y: 20; width: 200; height: 52
        label: "连接"
        busy: true
        onClicked: busyClicks++
    }
    PrimaryButton {
        objectName: "disabled"
        x: 460; y: 20; width: 200; height: 52
        label: "连接"
        enabled: false
        onClicked: disabledClicks++
    }
    AppCard {
        objectName: "plainCard"
        x: 20; y: 100; width: 300; height: 120
        onTapped: plainCardTaps++
    }
    PressScale {
        objectName: "pressScale"
        x: 340; y: 100; width: 300; height: 120
        AppCard {
            objectName: "gradientCard"
            anchors.fill: parent
            tappable: true
            gradientAngle: 0
            gradient: Gradient {
                GradientStop { position: 0; color: "#FF0000" }
                GradientStop { position: 1; color: "#0000FF" }
            }
            onTapped: cardTaps++
        }
    }
    PressScale {
        objectName: "plainPressScale"
        x: 460; y: 380; width: 100; height: 60
        Rectangle { anchors.fill: parent; color: "#334155" }
    }
    RoundedBox {
        objectName: "corners"
        x: 20; y: 250; width: 100; height: 100
        color: "#FFFFFF"
        topLeftRadius: 40
    }
    RoundedBox {
        objectName: "vertical"
        x: 160; y: 250; width: 100; height: 100
        gradientAngle: 90
        gradient: Gradient {
            GradientStop { position: 0; color: "#00FF00" }
            GradientStop { position: 1; color: "#0000FF" }
        }
    }
    RoundedBox {
        objectName: "shadowed"
        x: 320; y: 260; width: 80; height: 80
        radius: 12
        color: "#141B2E"
        borderWidth: 2
        borderColor: "#FF0000"
        shadowColor: "#FFFFFF"
        shadowBlur: 12
    }
    MenuRow {
        objectName: "rowWithTrailing"
        x: 20; y: 430; width: 300
        icon: "shield"
        color: "#34E1C4"
        title: "设置"
        tappable: true
        trailing: Component { Rectangle { objectName: "trailingView"; width: 20; height: 20; color: "#FF0000" } }
    }
    MenuRow {
        objectName: "rowWithChevron"
        x: 340; y: 430; width: 300
        icon: "shield"
        title: "设置"
        tappable: true
        divider: true
        onTapped: rowTaps++
    }
    MenuRow {
        objectName: "plainRow"
        x: 340; y: 360; width: 300
        icon: "shield"
        title: "设置"
    }
    AppText {
        objectName: "plainText"
        x: 20; y: 380; width: 600
        text: markup
        size: 20
    }
}
)";

// Controls made keyboard-workable through KeyAction, the last of them below
// the fold of a scrolled view.
const char* const keyActionScene = R"(
import QtQuick
import Tovira

Item {
    property int firstActs: 0
    property int offActs: 0
    property int lastActs: 0

    Flickable {
        objectName: "scroller"
        anchors.fill: parent
        contentHeight: 1200

        Rectangle {
            objectName: "first"
            x: 20; y: 20; width: 120; height: 40
            KeyAction.onActivated: firstActs += 1
            FocusRing {}
        }
        Rectangle {
            objectName: "off"
            x: 20; y: 80; width: 120; height: 40
            KeyAction.enabled: false
            KeyAction.onActivated: offActs += 1
        }
        Rectangle {
            objectName: "last"
            x: 20; y: 1100; width: 120; height: 40
            KeyAction.onActivated: lastActs += 1
            FocusRing {}
        }
    }
}
)";

// A control whose own key action makes it busy, so disables it, next to one
// that stays a Tab stop.
const char* const busyOnKeyScene = R"(
import QtQuick
import Tovira

Item {
    Rectangle {
        objectName: "busyOnKey"
        property bool busy: false
        x: 20; y: 20; width: 120; height: 40
        KeyAction.enabled: !busy
        KeyAction.onActivated: busy = true
        FocusRing {}
    }
    Rectangle {
        objectName: "other"
        x: 20; y: 80; width: 120; height: 40
        KeyAction.onActivated: {}
        FocusRing {}
    }
}
)";

}  // namespace

// m_view is the window of the running test. Assigning a new one destroys the old window with its
// items, so pointers fetched through item() are of no use after that.
class TestKitControls : public QObject {
    Q_OBJECT

    std::unique_ptr<test::QmlWindow> m_view;

    // Looks in the window that m_view holds at the moment of the call.
    QQuickItem* item(const char* name) { return m_view->item(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        m_view = std::make_unique<test::QmlWindow>(QSize(700, 500));
        // A scene that does not load fails here with the QML errors as the message, and the test
        // function is then not run.
        QVERIFY2(m_view->loadData(controlsScene), qPrintable(m_view->errors()));
    }

    void cleanup()
    {
        m_view.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void primaryButtonStates()
    {
        QQuickItem* primary = item("primary");
        QQuickItem* busy = item("busy");
        QQuickItem* disabled = item("disabled");
        const QImage frame = m_view->grab();
        // The gradient's left end at full strength, also while busy; half
        // strength (over the black window) when it has no action.
        const QColor left = m_view->pixel(frame, primary, {20, 8});
        // The point lies 20 px into a gradient 200 px wide, where the colour has already begun to
        // shift, so it is checked by range and not exactly.
        QVERIFY2(left.blue() > 200 && left.red() < 80, qPrintable(left.name()));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, busy, {20, 8}), left);
        // Half strength over black halves each channel: a blue of 240 shows as 120. The margin of
        // 4 takes up rounding.
        const QColor dim = m_view->pixel(frame, disabled, {20, 8});
        QVERIFY2(std::abs(dim.blue() - left.blue() / 2) <= 4, qPrintable(dim.name()));
        // The right end is cyan.
        const QColor right = m_view->pixel(frame, primary, {180, 8});
        QVERIFY2(right.green() > 180 && right.blue() > 200, qPrintable(right.name()));

        QVERIFY(m_view->item(QStringLiteral("primaryButtonLabel"))->isVisible());
        // Searched below the busy button and not in the whole window, since the name belongs to
        // the control and the scene holds three of them.
        auto* busySpinner = busy->findChild<QQuickItem*>(QStringLiteral("primaryButtonSpinner"));
        QVERIFY(busySpinner && busySpinner->isVisible());

        m_view->click(primary);
        m_view->click(busy);
        m_view->click(disabled);
        QObject* root = m_view->root();
        // The count that must come is waited for first, so the two zeros are not read before the
        // clicks have had time to act.
        QTRY_COMPARE(root->property("primaryClicks").toInt(), 1);
        QCOMPARE(root->property("busyClicks").toInt(), 0);
        QCOMPARE(root->property("disabledClicks").toInt(), 0);
    }

    void cardFillsAndBorder()
    {
        QQuickItem* plain = item("plainCard");
        QQuickItem* gradient = item("gradientCard");
        const QImage frame = m_view->grab();
        // The fill is 20, 27, 46. The edge below mixes 0x12 of 0xFF white into it, which for red
        // gives 20 + 235 * 18 / 255, about 37.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, plain, {150, 60}), QColor(0x14, 0x1B, 0x2E));
        // 0x12FFFFFF over the card's fill along the edge.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, plain, {150, 0}), QColor(37, 43, 61));
        // A gradient card has no solid fill: red at the left, blue at the right.
        const QColor left = m_view->pixel(frame, gradient, {6, 60});
        const QColor right = m_view->pixel(frame, gradient, {294, 60});
        QVERIFY2(left.red() > 230 && left.blue() < 25, qPrintable(left.name()));
        QVERIFY2(right.blue() > 230 && right.red() < 25, qPrintable(right.name()));
        // At 150 of 300 px the mix is even, with red and blue both near 128; a shifted or turned
        // gradient would pull them apart.
        const QColor middle = m_view->pixel(frame, gradient, {150, 60});
        QVERIFY2(std::abs(middle.red() - middle.blue()) < 12, qPrintable(middle.name()));

        // A card without `tappable` reacts to nothing.
        m_view->click(plain);
        // Clicked second on purpose: once this tap is counted, the click on the plain card has had
        // its turn, and its zero means something.
        m_view->click(gradient);
        QTRY_COMPARE(m_view->root()->property("cardTaps").toInt(), 1);
        QCOMPARE(m_view->root()->property("plainCardTaps").toInt(), 0);
    }

    void pressScaleShrinksWhileHeldAndKeepsTheTap()
    {
        // This one wraps a bare Rectangle that handles no input, so the press has to be noticed by
        // the PressScale itself. The second one wraps a tappable card, where both must see the
        // same press.
        QQuickItem* plain = item("plainPressScale");
        m_view->press(plain);
        QTRY_VERIFY(plain->property("pressed").toBool());
        m_view->release(plain);
        QTRY_VERIFY(!plain->property("pressed").toBool());

        QQuickItem* scale = item("pressScale");
        // The scale is read from this inner item, not from the PressScale.
        QQuickItem* content = scale->findChild<QQuickItem*>(QStringLiteral("pressScaleContent"));
        m_view->press(scale);
        QTRY_VERIFY(scale->property("pressed").toBool());
        // Waiting for the exact end value works whether the scale jumps or is animated.
        QTRY_COMPARE(content->scale(), 0.97);
        m_view->release(scale);
        QTRY_VERIFY(!scale->property("pressed").toBool());
        QTRY_COMPARE(content->scale(), 1.0);
        // The wrapped card still had its tap.
        QCOMPARE(m_view->root()->property("cardTaps").toInt(), 1);
    }

    void roundedBoxCornersGradientAndShadow()
    {
        const QImage frame = m_view->grab();
        QQuickItem* corners = item("corners");
        // The radius of 40 puts the corner's centre at (40, 40). The point (3, 3) is about 52 px
        // away from it, so outside the curve, and shows the black window. The other corners have
        // no radius and must be filled close to their tips.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, corners, {3, 3}), QColor(Qt::black));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, corners, {97, 2}), QColor(Qt::white));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, corners, {2, 97}), QColor(Qt::white));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, corners, {97, 97}), QColor(Qt::white));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, corners, {50, 50}), QColor(Qt::white));

        QQuickItem* vertical = item("vertical");
        // Angle 90 runs from top to bottom, where the gradient card's 0 runs from left to right.
        // The samples lie about 2.5 px of 100 inside each end, where the other colour has reached
        // only about 6 of 255, well below the 15 allowed.
        const QColor top = m_view->pixel(frame, vertical, {50, 2});
        const QColor bottom = m_view->pixel(frame, vertical, {50, 97});
        QVERIFY2(top.green() > 240 && top.blue() < 15, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 240 && bottom.green() < 15, qPrintable(bottom.name()));

        QQuickItem* shadowed = item("shadowed");
        // The border inside the edge, the fill within, a glow outside.
        const QColor border = m_view->pixel(frame, shadowed, {40, 0});
        QVERIFY2(border.red() > 200 && border.green() < 60, qPrintable(border.name()));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, shadowed, {40, 40}), QColor(0x14, 0x1B, 0x2E));
        // A white shadow over black can only give grey, hence the equal channels. The point 4 px
        // above the box is within the blur of 12; the one 30 px above is beyond it and must stay
        // black.
        const QColor glow = m_view->pixel(frame, shadowed, {40, -4});
        QVERIFY2(glow.red() > 40 && glow.red() == glow.blue(), qPrintable(glow.name()));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, shadowed, {40, -30}), QColor(Qt::black));
    }

    void menuRowEnds()
    {
        // Each row has an end item of this name, so the search starts at the row.
        auto endOf = [this](const char* row) {
            return item(row)->findChild<QQuickItem*>(QStringLiteral("menuRowTrailing"));
        };
        // The end of a row offers what it has loaded in its `item` property; null means that
        // nothing is shown there.
        auto shown = [](QQuickItem* loader) {
            return loader->property("item").value<QQuickItem*>();
        };
        // The trailing view wins over the chevron; without either the end is empty.
        QQuickItem* trailing = shown(endOf("rowWithTrailing"));
        QVERIFY(trailing);
        QCOMPARE(trailing->objectName(), QStringLiteral("trailingView"));
        QQuickItem* chevron = shown(endOf("rowWithChevron"));
        QVERIFY(chevron);
        QCOMPARE(chevron->objectName(), QStringLiteral("menuRowChevron"));
        QVERIFY(!shown(endOf("plainRow")));
        QCOMPARE(item("plainRow")->height(), 60.0);

        const QImage frame = m_view->grab();
        // The icon tile: the accent at 14 % over the black window.
        QQuickItem* tile =
            item("rowWithTrailing")->findChild<QQuickItem*>(QStringLiteral("menuRowTile"));
        // Over black, 14 % of 0x34, 0xE1 and 0xC4 is about 7, 31 and 27, which are 0x07, 0x1F and
        // 0x1B.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, tile, {2, 17}), QColor(0x07, 0x1F, 0x1B));
        // The divider along the bottom edge.
        QQuickItem* divided = item("rowWithChevron");
        // Points count from 0, so height() - 1 is the last line of pixels within the row.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, divided, {150, divided->height() - 1}),
                             QColor(13, 13, 13));

        m_view->click(divided);
        m_view->click(item("plainRow"));
        QTRY_COMPARE(m_view->root()->property("rowTaps").toInt(), 1);
    }

    // Tab skips a control whose action is off, Space, Return and Enter each
    // act once, a held key acts once, and a control below the fold scrolls
    // into sight when it takes the focus.
    void keyActionTakesTheFocusAndActs()
    {
        // Replaces the window made by init. A view of 400 px over a content of 1200 leaves the
        // control at 1100 out of sight.
        m_view = std::make_unique<test::QmlWindow>(QSize(300, 400));
        QVERIFY2(m_view->loadData(keyActionScene), qPrintable(m_view->errors()));
        QObject* root = m_view->root();
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("first")->hasActiveFocus());
        QVERIFY(test::shownFocusRing(m_view->window()->contentItem()));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) m_view->key(key);
        QCOMPARE(root->property("firstActs").toInt(), 3);
        // A key held down: its repeats do not act again.
        const QString space = QStringLiteral(" ");
        // The events are sent by hand because the repeat flag has to be set: one real press, two
        // repeats, then one release. Together with the three keys before, that makes 4
        // activations.
        for (const bool repeat : {false, true, true})
            QTest::simulateEvent(m_view->window(), true, Qt::Key_Space, Qt::NoModifier, space,
                                 repeat);
        QTest::simulateEvent(m_view->window(), false, Qt::Key_Space, Qt::NoModifier, space, false);
        QCOMPARE(root->property("firstActs").toInt(), 4);

        // The first control was in sight already, so giving it the focus must not have scrolled
        // anything.
        QCOMPARE(item("scroller")->property("contentY").toReal(), 0.0);
        m_view->key(Qt::Key_Tab);
        // The second Tab has passed over the control whose action is off. The last one ends at
        // 1100 + 40 = 1140; with 4 px of ring and a view 400 px high, contentY has to be 744.
        QTRY_VERIFY(item("last")->hasActiveFocus());
        // The least scroll that shows the whole control and its ring: the
        // ring's bottom on the view's.
        QCOMPARE(item("scroller")->property("contentY").toReal(), 1140.0 + 4 - 400.0);
        m_view->key(Qt::Key_Return);
        QCOMPARE(root->property("lastActs").toInt(), 1);
        QCOMPARE(root->property("offActs").toInt(), 0);
        // After the last stop Tab goes round to the first. It lies at y 20, above the view's top
        // at 744, so the view moves back to 20 - 4 = 16 and not all the way to 0.
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("first")->hasActiveFocus());
        // Back up: the ring's top on the view's.
        QCOMPARE(item("scroller")->property("contentY").toReal(), 20.0 - 4);
    }

    // A control disabled by its own key action keeps the focus without Qt's
    // warning, and leaves the Tab order once the focus has moved on.
    void controlGoingBusyUnderTheFocus()
    {
        // Set before the scene is loaded, so that a matching warning fails the test at whatever
        // step it comes.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("activeFocusOnTab")));
        m_view = std::make_unique<test::QmlWindow>(QSize(300, 200));
        QVERIFY2(m_view->loadData(busyOnKeyScene), qPrintable(m_view->errors()));
        QQuickItem* busy = item("busyOnKey");
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(busy->hasActiveFocus());
        // The handler sets `busy`, and the binding on it turns the key action off while the
        // control still has the focus.
        m_view->key(Qt::Key_Return);
        QVERIFY(busy->property("busy").toBool());
        QVERIFY(busy->hasActiveFocus());
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("other")->hasActiveFocus());
        QVERIFY(!busy->activeFocusOnTab());
        // With the busy control out of the order, this is the only stop left, and Tab comes back
        // to it.
        m_view->key(Qt::Key_Tab);
        QVERIFY(item("other")->hasActiveFocus());
        // Once no longer busy, the control is a Tab stop again at once, without a wait and without
        // having the focus.
        busy->setProperty("busy", false);
        QVERIFY(busy->activeFocusOnTab());
    }

    void textStyleDefaults()
    {
        QQuickItem* text = item("plainText");
        const QFont font = text->property("font").value<QFont>();
        // QFontInfo names the family really in use, so a missing font that was replaced by another
        // shows up here; font.family() would only repeat what was asked for.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Sora"));
        QCOMPARE(font.weight(), QFont::DemiBold);
        QCOMPARE(font.pixelSize(), 20);
        // The scene sets only the size of 20; weight, line height and colour are AppText's own.
        QCOMPARE(text->property("lineHeight").toReal(), 24.0);
        QCOMPARE(text->property("color").value<QColor>(), QColor(0xEE, 0xF2, 0xFF));
    }

    // The markup has to stay in the text property unchanged, cause no request and be laid out with
    // its tags. Treated as rich text, little more than the x would take up room, far less than the
    // 200 px demanded at the end.
    void markupIsShownAsTypedAndFetchesNothing()
    {
        test::RequestRecorder server;
        const QString name =
            QStringLiteral("<b>x</b><img src=%1>").arg(server.url(QStringLiteral("/t")));
        // The text element is bound to this property of the root, so setting it here changes the
        // shown text.
        m_view->root()->setProperty("markup", name);
        QQuickItem* text = item("plainText");
        QCOMPARE(text->property("text").toString(), name);

        // The same text in a rich-text element does fetch: once that request
        // has arrived, the plain one has had every chance to fetch too.
        QQmlComponent component(&m_view->engine());
        // The component is compiled from memory; the URL serves as its base address and as its
        // name in messages.
        component.setData("import QtQuick\nText { textFormat: Text.RichText }",
                          QUrl(QStringLiteral("qrc:/qt/qml/Tovira/tests/Rich.qml")));
        std::unique_ptr<QQuickItem> rich(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(rich);
        rich->setProperty(
            "text", QStringLiteral("<img src=%1>").arg(server.url(QStringLiteral("/control"))));
        // Puts the element into the same window as the plain one, so both are treated alike.
        rich->setParentItem(m_view->window()->contentItem());
        QTRY_VERIFY(server.paths().contains(QStringLiteral("/control")));
        QVERIFY(!server.paths().contains(QStringLiteral("/t")));
        // The element and its warnings go before the test ends, or cleanup would fail on an image
        // error that was provoked on purpose.
        rich.reset();
        test::takeQmlWarnings();  // the control's failed image fetch
        // What the plain element shows: its own text, literally.
        QVERIFY(text->property("implicitWidth").toReal() > 200);
    }
};

QTEST_MAIN(TestKitControls)
#include "tst_kit_controls.moc"
