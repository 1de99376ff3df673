#include "ui/kit/KeyAction.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>

namespace tovira {

namespace {

// How far the kit's focus ring stands out of its control.
constexpr qreal kRingRoom = 4;

bool isActivationKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    if (others != Qt::NoModifier)
        return false;
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The content offset along one axis that shows [start, end) of a view of
// `extent`: unchanged when it is already in sight, else the least move, held
// inside the content's range and its margins.
qreal offsetShowing(qreal offset, qreal start, qreal end, qreal extent, qreal first, qreal last)
{
    qreal delta = end > extent ? end - extent : 0;
    if (start - delta < 0)
        delta = start;
    return std::clamp(offset + delta, first, std::max(first, last));
}

// Scrolls one Flickable so that `rect` (in its own coordinates) is in sight.
void scrollToShow(QQuickItem* flickable, const QRectF& rect)
{
    const auto show = [&](const char* offset, const char* origin, const char* content,
                          const char* before, const char* after, qreal start, qreal end,
                          qreal extent) {
        const qreal contentExtent = flickable->property(content).toReal();
        const qreal marginBefore = flickable->property(before).toReal();
        const qreal marginAfter = flickable->property(after).toReal();
        if (contentExtent + marginBefore + marginAfter <= extent)
            return;
        const qreal from = flickable->property(origin).toReal();
        const qreal now = flickable->property(offset).toReal();
        const qreal wanted = offsetShowing(now, start, end, extent, from - marginBefore,
                                           from + contentExtent + marginAfter - extent);
        if (wanted != now)
            flickable->setProperty(offset, wanted);
    };
    show("contentY", "originY", "contentHeight", "topMargin", "bottomMargin", rect.top(),
         rect.bottom(), flickable->height());
    show("contentX", "originX", "contentWidth", "leftMargin", "rightMargin", rect.left(),
         rect.right(), flickable->width());
}

}  // namespace

// Every scrolled view around the control, innermost first, moves as little as
// shows the whole control (or its start, when it is taller than the view).
void revealInViews(QQuickItem* item)
{
    if (!item)
        return;
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        // With the focus ring that stands round it.
        const QRectF rect = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()))
                                .adjusted(-kRingRoom, -kRingRoom, kRingRoom, kRingRoom);
        scrollToShow(view, rect);
    }
}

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
        else
            applyTabStop();
    });
}

void KeyActionAttached::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    applyTabStop();
    emit enabledChanged();
}

// A control that goes busy under the keyboard focus (its own key action
// disables it) keeps the focus, and so its place in the Tab order, until the
// focus moves on: Qt refuses to take the Tab stop from the focused item.
void KeyActionAttached::applyTabStop()
{
    if (!m_item || (!m_enabled && m_item->hasActiveFocus()))
        return;
    m_item->setActiveFocusOnTab(m_enabled);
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

void KeyActionAttached::bringIntoView()
{
    revealInViews(m_item);
}

void TabOrder::reveal(QQuickItem* item) const
{
    revealInViews(item);
}

void TabOrder::placeAfter(QQuickItem* item, QQuickItem* before) const
{
    if (item && before && item != before && item->parentItem() &&
        item->parentItem() == before->parentItem())
        item->stackAfter(before);
}

KeyActionAttached* KeyAction::qmlAttachedProperties(QObject* object)
{
    return new KeyActionAttached(object);
}

}  // namespace tovira
