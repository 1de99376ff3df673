#include "app/WindowBuffers.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"

#include <QQuickGraphicsConfiguration>
#include <QtTest>

using namespace tovira;

// The program's window has no depth or stencil buffer, and still draws what
// lies on top over what lies beneath.
class TestWindowBuffers : public QObject {
    Q_OBJECT

    std::unique_ptr<test::QmlWindow> m_view;

private slots:
    void initTestCase()
    {
        test::installQmlWarningTrap();
        leaveOutDepthAndStencil();
        m_view = std::make_unique<test::QmlWindow>(QSize(200, 120));
        // Opaque items overlap (the green one is declared last but stacked
        // beneath); a translucent one lies over both.
        QVERIFY2(m_view->loadData(R"(
            import QtQuick
            Rectangle {
                color: "#FF0000"
                Rectangle { objectName: "blue"; x: 20; y: 20; width: 60; height: 60; color: "#0000FF" }
                Rectangle { x: 40; y: 40; width: 100; height: 60; color: "#00FF00"; z: -1 }
                Rectangle { objectName: "veil"; x: 60; y: 30; width: 40; height: 40; color: "#80FFFFFF" }
            })"),
                 qPrintable(m_view->errors()));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void theWindowHasNeither()
    {
        const QSurfaceFormat format = m_view->window()->format();
        QVERIFY(format.depthBufferSize() <= 0);
        QVERIFY(format.stencilBufferSize() <= 0);
        QVERIFY(!m_view->window()->graphicsConfiguration().isDepthBufferEnabledFor2D());
    }

    void itemsOnTopCoverThoseBeneath()
    {
        QQuickItem* blue = m_view->item(QStringLiteral("blue"));
        QQuickItem* veil = m_view->item(QStringLiteral("veil"));
        QVERIFY(blue && veil);
        const QImage frame = m_view->grab();
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, blue, {10, 10}), QColor("#0000FF"));
        // Where the green one lies beneath the red root, red shows.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, blue, {100, 70}), QColor("#FF0000"));
        // The veil blends over blue and over red.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, veil, {5, 20}), QColor("#8080FF"));
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, veil, {30, 20}), QColor("#FF8080"));
    }
};

QTEST_MAIN(TestWindowBuffers)
#include "tst_windowbuffers.moc"
