#include "FakeSpeedTestService.h"
#include "support/TestSupport.h"

#include "speedtest/SpeedTestEngine.h"
#include "speedtest/SpeedTestPageModel.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeSpeedTestService;

namespace {

QString textOf(QQuickItem* root, const char* name)
{
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
}

}  // namespace

// The speed-test page in a real window against the stand-in service.
class TestSpeedTestPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::installQmlWarningTrap(); }

    void init()
    {
        m_service = std::make_unique<FakeSpeedTestService>();
        QVERIFY(m_service->listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", m_service->baseAddress().toUtf8());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 860);
        m_window->setColor(QColor(0x0B, 0x10, 0x20));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        delete m_page;
        m_window.reset();
        m_service.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void autoRunAdvancesThroughThePhases()
    {
        openPage(true);
        SpeedTestPageModel* model = m_page->findChild<SpeedTestPageModel*>();
        QVERIFY(model);
        model->engine().setDownloadSeconds(2);
        model->engine().setUploadSeconds(2);
        QStringList captions;
        connect(model, &SpeedTestPageModel::changed, this, [&] {
            if (captions.isEmpty() || captions.last() != model->caption())
                captions.append(model->caption());
        });
        QTRY_COMPARE_WITH_TIMEOUT(model->snapshot().phase(), SpeedPhase::done, 15000);
        QCOMPARE(captions, (QStringList{QStringLiteral("正在连接测速服务器…"),
                                        QStringLiteral("正在测试延迟…"), QStringLiteral("下载速度"),
                                        QStringLiteral("上传速度"), QStringLiteral("测速完成")}));
        QTRY_COMPARE(textOf(m_page, "speedGaugeCaption"), QStringLiteral("测速完成"));
        QVERIFY(textOf(m_page, "speedMetricPingValue") != QStringLiteral("--"));
        QVERIFY(textOf(m_page, "speedMetricDownloadValue") != QStringLiteral("--"));
        QVERIFY(textOf(m_page, "speedMetricUploadValue") != QStringLiteral("--"));
        QCOMPARE(textOf(m_page, "speedTestServerRowValue"),
                 QStringLiteral("Cloudflare · Singapore · SIN"));
        QCOMPARE(textOf(m_page, "speedTestAddressRowValue"), QStringLiteral("203.0.113.7"));
        auto* retest = m_page->findChild<QQuickItem*>(QStringLiteral("speedRetestButton"));
        QVERIFY(retest);
        QTRY_VERIFY(retest->isVisible() && retest->height() > 0);
    }

    void startButtonWaitsForATap()
    {
        openPage(false);
        SpeedTestPageModel* model = m_page->findChild<SpeedTestPageModel*>();
        QTest::qWait(700);
        QCOMPARE(model->snapshot().phase(), SpeedPhase::idle);
        QCOMPARE(m_service->requestCount(), 0);
        auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("speedStartButton"));
        QVERIFY(button && button->isVisible());
        const QPoint centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(model->snapshot().phase() != SpeedPhase::idle);
        QTRY_VERIFY(m_service->requestCount() > 0);
    }

    void leavingMidDownloadEndsTheTest()
    {
        openPage(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_page->findChild<SpeedTestPageModel*>()->snapshot().phase() == SpeedPhase::download &&
                m_service->activeTransfers() >= 4,
            5000);
        // The page goes as any navigation would remove it.
        delete m_page;
        QTRY_COMPARE_WITH_TIMEOUT(m_service->openConnections(), 0, 1000);
        const int requests = m_service->requestCount();
        QTest::qWait(600);
        QCOMPARE(m_service->requestCount(), requests);
    }

private:
    void openPage(bool autoRun)
    {
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import QtQuick\nimport Tovira\nSpeedTestPage {}\n"),
                          QUrl(QStringLiteral("qrc:/speedtest-window-test.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QVariantMap properties{{QStringLiteral("autoRun"), autoRun}};
        QObject* object = component.createWithInitialProperties(properties);
        QVERIFY2(object, qPrintable(component.errorString()));
        m_page = qobject_cast<QQuickItem*>(object);
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
    }

    QQmlEngine m_engine;
    std::unique_ptr<FakeSpeedTestService> m_service;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_page;
};

QTEST_MAIN(TestSpeedTestPage)
#include "tst_speedtestpage.moc"
