/*
 * Shows one QML item in a real window so that tests can click it and check the pixels it draws.
 * loadData() builds the item from source text, puts it in a new window and returns true once a
 * frame has been swapped; the lookups, clicks and grabs work on that pair and need a successful
 * load first. The frame counter is fed by the window's signal and serves both the load and the
 * tests.
 */
#pragma once

#include "support/TestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>

namespace tovira::test {

// A real window around an inline QML item: found by objectName, clicked with
// real mouse events, read back from its frames.
class GraphicsWindow {
public:
    explicit GraphicsWindow(QSize size) : m_size(size)
    {
        installQmlWarningTrap();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    ~GraphicsWindow()
    {
        // The item goes while its window still exists; left to the members' reverse order, the
        // window would go first.
        m_root.reset();
        m_window.reset();
    }

    bool loadData(const QByteArray& qml)
    {
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/qt/qml/Tovira/tests/Probe.qml")));
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!m_root) {
            m_errors = component.errorString();
            return false;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(Qt::black);
        m_window->resize(m_size);
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(m_size);
        // Connected before show() so that the first frame counts. With the window as context the
        // lambda runs in the window's thread, even when a render thread emits the signal.
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, m_window.get(),
                         [this] { ++m_frames; });
        m_window->show();
        // An exposed window need not have drawn yet, so a swapped frame is awaited too.
        return QTest::qWaitForWindowExposed(m_window.get(), kHangMs) &&
               QTest::qWaitFor([this] { return m_frames > 0; }, kHangMs);
    }
    QString errors() const { return m_errors; }
    QQuickWindow* window() const { return m_window.get(); }

    QQuickItem* item(const QString& name) const
    {
        // findChild() searches below the root only, so the root's own name is compared first.
        return m_root->objectName() == name ? m_root.get() : m_root->findChild<QQuickItem*>(name);
    }
    void click(QQuickItem* item)
    {
        // A 40x20 item at (100,50) is clicked at (120,60).
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
    QImage grab() const { return m_window->grabWindow(); }
    QColor pixel(const QImage& frame, QQuickItem* item, QPointF at) const
    {
        return frame.pixelColor(item->mapToScene(at).toPoint());
    }
    QColor pixel(QQuickItem* item, QPointF at) const { return pixel(grab(), item, at); }
    int frameCount() const { return m_frames; }
    void resetFrameCount() { m_frames = 0; }

private:
    QSize m_size;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_root;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_errors;
    int m_frames = 0;
};

// A difference equal to the tolerance still passes; alpha is not compared.
inline bool closeColor(const QColor& actual, const QColor& expected, int tolerance = 6)
{
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

}  // namespace tovira::test

// Evaluates each argument once. QVERIFY2 returns from the calling function on failure, so this
// belongs directly in a test function returning void.
#define TOVIRA_COMPARE_COLOR(actual, expected)                           \
    do {                                                                 \
        const QColor actual_ = (actual);                                 \
        const QColor expected_ = (expected);                             \
        QVERIFY2(::tovira::test::closeColor(actual_, expected_),         \
                 qPrintable(actual_.name(QColor::HexArgb) + " is not " + \
                            expected_.name(QColor::HexArgb)));           \
    } while (false)
