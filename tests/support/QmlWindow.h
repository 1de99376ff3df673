#pragma once

#include "app/StartRoutes.h"
#include "support/Waits.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace tovira {
class RootApp;
}

namespace tovira::test {

// A real window for QML views under test: loads a file, an inline component or
// the root window, finds items by objectName and drives them with real input
// events. Every QML warning is collected (see TOVIRA_VERIFY_NO_QML_WARNINGS);
// `errors()` answers what failed to load.
class QmlWindow {
public:
    // width x height of the window made around an Item root.
    explicit QmlWindow(QSize size = {800, 600});
    ~QmlWindow();
    QmlWindow(const QmlWindow&) = delete;
    QmlWindow& operator=(const QmlWindow&) = delete;

    // A root that is a Window is shown as it is; an Item is placed in a window
    // of this harness's size, filling it. Both wait for the first frame.
    bool loadFile(const QUrl& url, const QVariantMap& properties = {});
    // Inline QML; "import QtQuick" and "import Tovira" are up to the text.
    bool loadData(const QByteArray& qml, const QVariantMap& properties = {});
    // The program's root window on the given first page.
    bool loadRootWindow(const StartPage& page = mainShellPage());
    static StartPage mainShellPage();

    QString errors() const { return m_errors; }
    QQmlApplicationEngine& engine() { return *m_engine; }
    QQuickWindow* window() const { return m_window; }
    QObject* root() const { return m_root; }

    // The first item of this objectName, searched through the visual tree of
    // the window (popups included) and then the object tree.
    QQuickItem* item(const QString& objectName) const;
    template <typename T = QObject>
    T* object(const QString& objectName) const
    {
        return m_root ? m_root->findChild<T*>(objectName) : nullptr;
    }

    // Every popup (sheet or dialog) of the window, open or not: those its
    // object tree holds and those that an item of its visual tree declares.
    QList<QObject*> popups() const;

    // Waits until a click on the item would land on it: enabled, visible and
    // (nearly) fully opaque, its centre inside the window, standing at the same place on two
    // frames in a row, no sheet sliding in or out, and no modal popup up
    // unless the item is in it. False after the timeout.
    bool waitUntilClickable(QQuickItem* item, int timeoutMs = kHangMs);

    // Pointer and key input on the window. Points are in the item's coordinates;
    // without one the item's centre is used.
    void click(QQuickItem* item, std::optional<QPointF> at = std::nullopt);
    void press(QQuickItem* item, std::optional<QPointF> at = std::nullopt);
    void release(QQuickItem* item, std::optional<QPointF> at = std::nullopt);
    void moveTo(QQuickItem* item, std::optional<QPointF> at = std::nullopt);
    void typeText(const QString& text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The window's current frame, in device pixels (the test runs at scale 1).
    QImage grab() const;
    // The colour the window shows at a point of an item.
    QColor pixel(QQuickItem* item, QPointF at) const;
    QColor pixel(const QImage& frame, QQuickItem* item, QPointF at) const;

    // Frames drawn since the window was shown (or since the last reset).
    int frameCount() const { return m_frames; }
    void resetFrameCount() { m_frames = 0; }
    // Waits until the window has drawn nothing for `quietMs`; false after the timeout.
    bool waitUntilStill(int quietMs = 200, int timeoutMs = kHangMs);
    // Waits until every popup that shows has ended its entrance (a sheet
    // fully slid in, a dialog opened), with at least one shown when
    // `popupShown` asks for it; false after the timeout.
    bool waitUntilPopupsAtRest(bool popupShown = false, int timeoutMs = kHangMs);

private:
    bool adopt(QObject* root);
    bool shown();
    QPoint windowPoint(QQuickItem* item, std::optional<QPointF> at) const;

    QSize m_size;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<RootApp> m_rootApp;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_root;
    QString m_errors;
    int m_frames = 0;
};

// Waits, processing events, until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = kHangMs);

// True when two colours differ by at most `tolerance` in every channel.
bool closeColor(const QColor& actual, const QColor& expected, int tolerance = 6);

}  // namespace tovira::test

// Fails the test unless the colour is within a small tolerance of the expected one.
#define TOVIRA_COMPARE_COLOR(actual, expected)                                                     \
    do {                                                                                           \
        const QColor actual_ = (actual);                                                           \
        const QColor expected_ = (expected);                                                       \
        QVERIFY2(                                                                                  \
            ::tovira::test::closeColor(actual_, expected_),                                        \
            qPrintable(QStringLiteral("%1 is not %2")                                              \
                           .arg(actual_.name(QColor::HexArgb), expected_.name(QColor::HexArgb)))); \
    } while (false)
