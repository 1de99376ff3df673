/*
 * Hosts QML in a real window and drives it with input events. loadFile() and loadData() hand the
 * object they create to adopt(), while loadRootWindow() lets RootApp build the window; both ways
 * end in shown(), which waits for exposure and a first frame. The count of swapped frames is the
 * clock that the waits for a clickable item and a still window read. A load has to succeed before
 * input is sent or a pixel read, as those calls use the window unchecked.
 */
#include "support/QmlWindow.h"

#include "app/RootApp.h"
#include "support/TestSupport.h"
#include "ui/kit/KitFonts.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

namespace tovira::test {
namespace {

// Depth first, the item before its children: of two items with the same name, the one in the
// earlier branch wins, even if the other is nearer the root.
QQuickItem* findInVisualTree(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findInVisualTree(child, name))
            return found;
    }
    return nullptr;
}

qreal effectiveOpacity(const QQuickItem* item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
}

// Asked by class name, because QQuickPopup is a private Qt class; derived types such as dialogs
// and drawers match too.
bool isPopup(const QObject* object)
{
    return object->inherits("QQuickPopup");
}

// Sheets slide through `reveal` (0 hidden, 1 fully up).
bool popupsAtRest(const QList<QObject*>& popups)
{
    for (const QObject* popup : popups) {
        // A popup without this property gives an invalid variant and counts as at rest.
        const QVariant reveal = popup->property("reveal");
        if (popup->property("visible").toBool() && reveal.isValid() && reveal.toReal() < 1.0)
            return false;
    }
    return true;
}

// A modal popup that is up takes every press outside it (a dismissable one
// closes on it), so an item behind it cannot be clicked.
bool behindModalPopup(const QQuickItem* item, const QList<QObject*>& popups)
{
    for (const QObject* popup : popups) {
        if (!popup->property("modal").toBool() || !popup->property("visible").toBool())
            continue;
        // The popup's own item holds its content and its background.
        const auto* content = popup->property("contentItem").value<QQuickItem*>();
        const QQuickItem* own = content ? content->parentItem() : nullptr;
        // The item must be inside every modal popup that is up, so with two stacked, an item of
        // either one alone is blocked. A popup without a content item blocks too.
        if (!own || !own->isAncestorOf(item))
            return true;
    }
    return false;
}

}  // namespace

QmlWindow::QmlWindow(QSize size) : m_size(size), m_engine(std::make_unique<QQmlApplicationEngine>())
{
    installQmlWarningTrap();
    loadKitFonts();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(),
                     [this](const QList<QQmlError>& warnings) {
                         for (const QQmlError& warning : warnings)
                             m_errors += warning.toString() + QLatin1Char('\n');
                     });
}

QmlWindow::~QmlWindow()
{
    // What the components made goes first, then the window, then the engine.
    delete m_root.data();
    // A root that is an Item was shown inside this window, and a root window belongs to the
    // engine, so m_root is null for it and the delete above does nothing.
    m_ownWindow.reset();
    m_engine.reset();
    m_rootApp.reset();
}

bool QmlWindow::loadFile(const QUrl& url, const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get(), url);
    if (component.isError()) {
        m_errors += component.errorString();
        return false;
    }
    // Initial properties are set before creation completes, which is what lets required properties
    // be filled. A failed creation gives null, which adopt() reports.
    return adopt(component.createWithInitialProperties(properties));
}

bool QmlWindow::loadData(const QByteArray& qml, const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get());
    // Nothing has to exist at this URL: it is the base for relative names in the text and the
    // place that error messages give.
    component.setData(qml, QUrl(QStringLiteral("qrc:/qt/qml/Tovira/tests/Probe.qml")));
    if (component.isError()) {
        m_errors += component.errorString();
        return false;
    }
    return adopt(component.createWithInitialProperties(properties));
}

StartPage QmlWindow::mainShellPage()
{
    StartPage page;
    page.kind = StartPageKind::MainShell;
    return page;
}

bool QmlWindow::loadRootWindow(const StartPage& page)
{
    m_rootApp = std::make_unique<RootApp>(page);
    if (!m_rootApp->show(*m_engine) || m_engine->rootObjects().isEmpty()) {
        m_errors += QStringLiteral("the root window did not load\n");
        return false;
    }
    // The engine owns its root objects.
    auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!window) {
        m_errors += QStringLiteral("the root object is not a window\n");
        return false;
    }
    m_window = window;
    // With no root kept, the destructor leaves the window to the engine, item() falls back to the
    // window's object tree, and object() answers null.
    m_root = nullptr;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; });
    window->resize(m_size);
    window->show();
    return shown();
}

bool QmlWindow::adopt(QObject* root)
{
    if (!root) {
        m_errors += QStringLiteral("the component made no object\n");
        return false;
    }
    // Kept before the type is checked, so that a root of the wrong type is still deleted by the
    // destructor.
    m_root = root;
    if (auto* window = qobject_cast<QQuickWindow*>(root)) {
        m_window = window;
    } else if (auto* item = qobject_cast<QQuickItem*>(root)) {
        m_ownWindow = std::make_unique<QQuickWindow>();
        m_ownWindow->setColor(Qt::black);
        m_ownWindow->resize(m_size);
        // This sets the visual parent only; the object stays owned through m_root.
        item->setParentItem(m_ownWindow->contentItem());
        item->setSize(m_size);
        // The item is the context of both connections, so they end with it and a later resize
        // cannot reach a deleted item.
        QObject::connect(
            m_ownWindow->contentItem(), &QQuickItem::widthChanged, item,
            [item, content = m_ownWindow->contentItem()] { item->setWidth(content->width()); });
        QObject::connect(
            m_ownWindow->contentItem(), &QQuickItem::heightChanged, item,
            [item, content = m_ownWindow->contentItem()] { item->setHeight(content->height()); });
        m_window = m_ownWindow.get();
    } else {
        m_errors += QStringLiteral("the root is neither a window nor an item\n");
        return false;
    }
    // Connected before show(), so that the first frame is counted; shown() waits for it.
    QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] { ++m_frames; });
    m_window->show();
    return shown();
}

bool QmlWindow::shown()
{
    if (!QTest::qWaitForWindowExposed(m_window, kHangMs))
        return false;
    // Key events and shortcuts (Escape on a sheet) go to the active window.
    m_window->requestActivate();
    // The result is not checked: a window that is not made active in time still counts as loaded.
    QTest::qWaitForWindowActive(m_window, 2000);
    return waitFor([this] { return m_frames > 0; });
}

QQuickItem* QmlWindow::item(const QString& objectName) const
{
    if (!m_window)
        return nullptr;
    if (QQuickItem* found = findInVisualTree(m_window->contentItem(), objectName))
        return found;
    if (m_root)
        return m_root->findChild<QQuickItem*>(objectName);
    return m_window->findChild<QQuickItem*>(objectName);
}

QList<QObject*> QmlWindow::popups() const
{
    if (!m_window)
        return {};
    // A popup's object parent is whoever made it: an item of the window (found
    // through the visual tree, as pages made by a stack or a loader are not in
    // the window's object tree), or an object of the window itself.
    QList<QObject*> found = m_window->findChildren<QObject*>();
    found.removeIf([](const QObject* object) { return !isPopup(object); });
    QList<QQuickItem*> pending{m_window->contentItem()};
    while (!pending.isEmpty()) {
        // Walks the visual tree breadth first. A popup is not an item, so it appears among an
        // item's children() but not its childItems(); one that the object tree already gave is
        // skipped.
        QQuickItem* item = pending.takeFirst();
        for (QObject* child : item->children()) {
            if (isPopup(child) && !found.contains(child))
                found.append(child);
        }
        pending.append(item->childItems());
    }
    return found;
}

QPoint QmlWindow::windowPoint(QQuickItem* item, std::optional<QPointF> at) const
{
    Q_ASSERT(item);
    // An item of 100 x 40 whose corner is at (10, 10) in the scene, unscaled, gives local (50, 20)
    // and window point (60, 30).
    const QPointF local = at.value_or(QPointF(item->width() / 2, item->height() / 2));
    return item->mapToScene(local).toPoint();
}

bool QmlWindow::waitUntilClickable(QQuickItem* item, int timeoutMs)
{
    // The wait processes events, which may delete the item; the condition then stays false until
    // the timeout.
    QPointer<QQuickItem> guard(item);
    std::optional<QPointF> last;
    int lastFrame = -1;
    return waitFor(
        [&] {
            if (!guard || !m_window || !guard->isEnabled() || !guard->isVisible() ||
                effectiveOpacity(guard) < 0.99)
                return false;
            const QList<QObject*> all = popups();
            if (!popupsAtRest(all) || behindModalPopup(guard, all))
                return false;
            const QRectF box = guard->mapRectToScene(guard->boundingRect());
            if (!QRectF(QPointF(), m_window->size()).contains(box.center()))
                return false;
            // Compare positions only across frames: one frame may still move it.
            if (m_frames == lastFrame)
                return false;
            // The first look only stores the place. If frame 7 had the corner at (10, 20), a later
            // frame with the same corner ends the wait, and any other corner becomes the new one
            // to compare.
            const bool still = last && *last == box.topLeft();
            last = box.topLeft();
            lastFrame = m_frames;
            // A scene at rest draws nothing by itself, so without this request the next frame to
            // compare with might not come.
            if (!still)
                m_window->update();
            return still;
        },
        timeoutMs);
}

void QmlWindow::click(QQuickItem* item, std::optional<QPointF> at)
{
    // The event goes to the window, which delivers it to whatever lies at that point, so wait with
    // waitUntilClickable() first.
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPoint(item, at));
}

void QmlWindow::press(QQuickItem* item, std::optional<QPointF> at)
{
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, windowPoint(item, at));
}

void QmlWindow::release(QQuickItem* item, std::optional<QPointF> at)
{
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, windowPoint(item, at));
}

void QmlWindow::moveTo(QQuickItem* item, std::optional<QPointF> at)
{
    QTest::mouseMove(m_window, windowPoint(item, at));
}

void QmlWindow::typeText(const QString& text)
{
    // QTest has no keyClicks for windows; each character is a key click with its text.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, m_window.data(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

void QmlWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
}

QImage QmlWindow::grab() const
{
    return m_window ? m_window->grabWindow() : QImage();
}

QColor QmlWindow::pixel(QQuickItem* item, QPointF at) const
{
    return pixel(grab(), item, at);
}

QColor QmlWindow::pixel(const QImage& frame, QQuickItem* item, QPointF at) const
{
    // The frame is in device pixels: at scale 2, scene point (10, 5) is read at (20, 10). A point
    // outside the frame gives an invalid colour, which closeColor() never accepts.
    const QPointF scene = item->mapToScene(at) * m_window->effectiveDevicePixelRatio();
    const QPoint point = scene.toPoint();
    if (!frame.rect().contains(point))
        return {};
    return frame.pixelColor(point);
}

bool QmlWindow::waitUntilStill(int quietMs, int timeoutMs)
{
    // The frames the window counts anyway: the quiet time starts again at each.
    int seen = m_frames;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    return waitFor(
        [&] {
            // Tested for difference, not growth, so a reset of the frame count restarts the quiet
            // time as well.
            if (m_frames != seen) {
                seen = m_frames;
                sinceFrame.restart();
            }
            return sinceFrame.elapsed() > quietMs;
        },
        timeoutMs);
}

bool QmlWindow::waitUntilPopupsAtRest(bool popupShown, int timeoutMs)
{
    return waitFor(
        [&] {
            const QList<QObject*> all = popups();
            bool shown = false;
            for (const QObject* popup : all) {
                if (!popup->property("visible").toBool())
                    continue;
                // This is false during the exit transition too, so a popup that is closing holds
                // the wait until it is gone.
                if (!popup->property("opened").toBool())
                    return false;
                shown = true;
            }
            return (shown || !popupShown) && popupsAtRest(all);
        },
        timeoutMs);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool closeColor(const QColor& actual, const QColor& expected, int tolerance)
{
    // An invalid colour reads as opaque black, hence the validity check. With tolerance 6, a
    // channel of 120 matches 126 but not 127.
    return actual.isValid() && std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

}  // namespace tovira::test
