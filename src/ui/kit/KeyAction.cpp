#include "ui/kit/KeyAction.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>

namespace tovira {

namespace {

bool isActivationKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    if (others != Qt::NoModifier)
        return false;
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The content offset along one axis that shows [start, end) of a view of
// `extent`: unchanged when it is already in sight, else the least move, held
// inside the content's range.
qreal offsetShowing(qreal offset, qreal start, qreal end, qreal extent, qreal origin,
                    qreal contentExtent)
{
    qreal delta = end > extent ? end - extent : 0;
    if (start - delta < 0)
        delta = start;
    const qreal last = origin + std::max<qreal>(0, contentExtent - extent);
    return std::clamp(offset + delta, origin, last);
}

// Scrolls one Flickable so that `rect` (in its own coordinates) is in sight.
void scrollToShow(QQuickItem* flickable, const QRectF& rect)
{
    const auto show = [&](const char* offset, const char* origin, const char* content, qreal start,
                          qreal end, qreal extent) {
        const qreal contentExtent = flickable->property(content).toReal();
        if (contentExtent <= extent)
            return;
        const qreal now = flickable->property(offset).toReal();
        const qreal wanted = offsetShowing(now, start, end, extent,
                                           flickable->property(origin).toReal(), contentExtent);
        if (wanted != now)
            flickable->setProperty(offset, wanted);
    };
    show("contentY", "originY", "contentHeight", rect.top(), rect.bottom(), flickable->height());
    show("contentX", "originX", "contentWidth", rect.left(), rect.right(), flickable->width());
}

}  // namespace

KeyActionAttached::KeyActionAttached(QObject* parent)
    : QObject(parent), m_item(qobject_cast<QQuickItem*>(parent))
{
    if (!m_item)
        return;
    m_item->setActiveFocusOnTab(true);
    m_item->installEventFilter(this);
    connect(m_item, &QQuickItem::activeFocusChanged, this, [this](bool focused) {
        if (focused)
            bringIntoView();
    });
}

void KeyActionAttached::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_item)
        m_item->setActiveFocusOnTab(enabled);
    emit enabledChanged();
}

bool KeyActionAttached::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_item || !m_enabled || !m_item->isEnabled())
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isActivationKey(*key))
        return false;
    // The release is taken too, so that it reaches no control behind.
    event->accept();
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        emit activated();
    return true;
}

// Every scrolled view around the control, innermost first, moves as little as
// shows the whole control (or its start, when it is taller than the view).
void KeyActionAttached::bringIntoView()
{
    for (QQuickItem* view = m_item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const QRectF rect =
            m_item->mapRectToItem(view, QRectF(0, 0, m_item->width(), m_item->height()));
        scrollToShow(view, rect);
    }
}

KeyActionAttached* KeyAction::qmlAttachedProperties(QObject* object)
{
    return new KeyActionAttached(object);
}

}  // namespace tovira
