// The shader background in a real window: it draws and moves while it can be
// seen, and neither draws nor advances its time behind a hidden page or in a
// hidden window; shown again it moves on from where it stood. Its still
// stand-in shows only when the shader cannot be had.
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/kit/SilkClock.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using tovira::test::QmlWindow;

namespace {

const QByteArray kScene = R"(
import QtQuick
import Tovira

Item {
    width: 400
    height: 300

    Item {
        objectName: "page"
        anchors.fill: parent

        SilkBackground {
            objectName: "silk"
            anchors.fill: parent
        }
    }
}
)";

}  // namespace

class TestSilkBackground : public QObject {
    Q_OBJECT

    std::unique_ptr<QmlWindow> m_view;

    QQuickItem* silk() const { return m_view->item(QStringLiteral("silk")); }
    qreal time() const { return silk()->property("time").toReal(); }

    // The timer that steps the time; the steps it has taken since it last
    // started are the time the backdrop may have moved by, however slowly the
    // machine gets round to them.
    QObject* ticker() const
    {
        for (QObject* child : silk()->children()) {
            if (child->inherits("QQmlTimer"))
                return child;
        }
        return nullptr;
    }
    qreal tickerElapsed() const
    {
        return ticker()->property("ticks").toInt() * ticker()->property("interval").toInt() /
               1000.0;
    }

    // The time moves while the background can be seen: frames are drawn and
    // the time moves on with them, however long a loaded machine takes.
    void verifyMoving()
    {
        const qreal before = time();
        m_view->resetFrameCount();
        QTRY_VERIFY(m_view->frameCount() >= 3 && time() > before + 0.1);
    }

    // Nothing is drawn and the time stands still over a stretch in which the
    // background, were it moving, would take a step or two.
    void verifyStill()
    {
        // A frame that was already under way lands first.
        QVERIFY(m_view->waitUntilStill());
        const qreal before = time();
        m_view->resetFrameCount();
        QTest::qWait(700);
        QCOMPARE(m_view->frameCount(), 0);
        QCOMPARE(time(), before);
    }

private slots:
    // One window for all cases, as in the program (a shader effect in a
    // second window of the same process never reports its shader compiled
    // under Qt 6.4).
    void initTestCase()
    {
        test::installQmlWarningTrap();
        m_view = std::make_unique<QmlWindow>(QSize(400, 300));
        QVERIFY2(m_view->loadData(kScene), qPrintable(m_view->errors()));
        QTRY_VERIFY(silk()->property("shaderReady").toBool());
        // The driver builds the shader at its first draws. With a cold shader
        // cache (a fresh machine's first run) Mesa's software renderer spends
        // about a quarter of a second on it, and the time leaps by as much in
        // one frame; the cases count the frames that follow.
        m_view->resetFrameCount();
        QTRY_VERIFY(m_view->frameCount() >= 3);
    }

    void cleanup() { TOVIRA_VERIFY_NO_QML_WARNINGS(); }

    void cleanupTestCase() { m_view.reset(); }

    // A shader not built yet is no reason for the stand-in: shown until the
    // first frame it would keep a bitmap of the whole backdrop under the shader.
    void standInOnlyWithoutShader_data()
    {
        QTest::addColumn<QString>("shader");
        QTest::addColumn<bool>("standIn");
        QTest::newRow("built") << QString() << false;
        QTest::newRow("missing") << QStringLiteral("qrc:/shaders/missing.frag.qsb") << true;
    }

    void standInOnlyWithoutShader()
    {
        QFETCH(QString, shader);
        QFETCH(bool, standIn);
        QQmlComponent component(&m_view->engine());
        component.setData("import Tovira\nSilkBackground { width: 400; height: 300 }", QUrl());
        QVariantMap properties;
        if (!shader.isEmpty())
            properties.insert(QStringLiteral("shaderSource"), QUrl(shader));
        std::unique_ptr<QObject> created(component.createWithInitialProperties(properties));
        auto* background = qobject_cast<QQuickItem*>(created.get());
        QVERIFY2(background, qPrintable(component.errorString()));
        auto* standInItem = background->findChild<QQuickItem*>(QStringLiteral("silkStandIn"));
        QVERIFY(standInItem);
        QVERIFY(!standInItem->isVisible());
        background->setParentItem(m_view->window()->contentItem());
        if (standIn) {
            QTRY_VERIFY(standInItem->isVisible());
            // The missing shader's complaints.
            QVERIFY(!test::takeQmlWarnings().isEmpty());
        } else {
            // Drawn a few times with the shader.
            m_view->resetFrameCount();
            QTRY_VERIFY(m_view->frameCount() >= 3);
            QVERIFY(!standInItem->isVisible());
        }
    }

    // A slow backdrop moves a few times a second, not with every frame the
    // display could show: each step of its time is at least its step, and the
    // window draws only for the steps.
    void movesInStepsOfItsOwnRate()
    {
        verifyMoving();
        const qreal stepSeconds = silk()->property("stepMs").toInt() / 1000.0;
        QVERIFY(stepSeconds >= 0.1);
        auto* clock = silk()->findChild<SilkClock*>();
        QVERIFY(clock);
        QList<qreal> times{clock->time()};
        const QMetaObject::Connection recording =
            QObject::connect(clock, &SilkClock::timeChanged, clock,
                             [&times, clock] { times.append(clock->time()); });
        m_view->resetFrameCount();
        QTRY_VERIFY(times.size() >= 6);
        QObject::disconnect(recording);
        const int frames = m_view->frameCount();
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(
                times[i] - times[i - 1] >= stepSeconds - 1e-6,
                qPrintable(QStringLiteral("step %1: %2 s").arg(i).arg(times[i] - times[i - 1])));
        // A frame or two per step (the picture's own pass and the window's),
        // not one with every frame the display offers.
        QVERIFY2(frames <= 2 * times.size(), qPrintable(QString::number(frames)));

        // Painted small, the picture is still stretched over the whole area.
        const QImage shot = m_view->grab();
        for (const QPoint corner : {QPoint(2, 2), QPoint(shot.width() - 3, shot.height() - 3)}) {
            const QColor c = shot.pixelColor(corner);
            QVERIFY2(
                c.blue() > c.red() && c.value() < 128,
                qPrintable(
                    QStringLiteral("%1 at %2,%3").arg(c.name()).arg(corner.x()).arg(corner.y())));
        }
    }

    void movesOnlyWhileItsPageIsShown()
    {
        verifyMoving();
        if (QTest::currentTestFailed())
            return;
        QQuickItem* page = m_view->item(QStringLiteral("page"));
        page->setVisible(false);
        QVERIFY(!silk()->property("animating").toBool());
        verifyStill();
        if (QTest::currentTestFailed())
            return;
        const qreal stood = time();
        QVERIFY(ticker());
        page->setVisible(true);
        verifyMoving();
        if (QTest::currentTestFailed())
            return;
        // It goes on from where it stood instead of jumping by the time hidden:
        // it has moved by no more than the steps the timer took since it was shown.
        QVERIFY2(time() <= stood + tickerElapsed() + 1e-6,
                 qPrintable(QStringLiteral("moved %1 s in %2 s of steps")
                                .arg(time() - stood)
                                .arg(tickerElapsed())));
    }

    void movesOnlyWhileItsWindowIsShown()
    {
        verifyMoving();
        if (QTest::currentTestFailed())
            return;
        m_view->window()->hide();
        QTRY_VERIFY(!silk()->property("animating").toBool());
        verifyStill();
        if (QTest::currentTestFailed())
            return;
        m_view->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view->window(), test::kHangMs));
        verifyMoving();
    }
};

QTEST_MAIN(TestSilkBackground)
#include "tst_silkbackground.moc"
