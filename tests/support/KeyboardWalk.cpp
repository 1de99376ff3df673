/*
 * Walks a window with the Tab key and judges the result. tabCycle() presses the keys and records
 * each stop's geometry at that moment; outOfSight(), ringsCut() and againstReadingOrder() then
 * work from these records alone, returning descriptions of the offending stops. pointerTargets()
 * and reachedBy() serve the other question, whether what the mouse can press can also be reached
 * by keyboard.
 */
#include "support/KeyboardWalk.h"

#include "support/QmlWindow.h"

#include <QQuickWindow>
#include <QTest>

namespace tovira::test {

namespace {

// Handlers that watch the pointer without acting on it.
const QString kPassive = QStringLiteral("passivePointer");

// Types defined in QML get a generated suffix on their class name, as in FocusRing_QMLTYPE_12, so
// only the start can be compared.
bool hasTypePrefix(const QObject* object, const char* prefix)
{
    return QString::fromLatin1(object->metaObject()->className()).startsWith(QLatin1String(prefix));
}

void collectTargets(QQuickItem* item, QList<QQuickItem*>& found)
{
    // Opacity is not inherited by the getter, so a transparent item has to end the descent here or
    // its children would still count.
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickMouseArea") && item->objectName() != kPassive && item->width() > 0 &&
        item->height() > 0)
        found.append(item->parentItem());
    // Handlers are no items and appear in children() only. A tap handler stands for the item it
    // sits in, a mouse area for its parent; an item with several of them is listed more than once.
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() &&
            child->objectName() != kPassive && item->width() > 0 && item->height() > 0)
            found.append(item);
    }
    for (QQuickItem* child : item->childItems()) collectTargets(child, found);
}

bool contains(const QQuickItem* outer, const QQuickItem* inner)
{
    for (const QQuickItem* it = inner; it; it = it->parentItem()) {
        if (it == outer)
            return true;
    }
    return false;
}

QRectF sceneBox(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The window, less what each clipping item around `item` cuts away.
QRectF sightOf(const QQuickItem* item, const QQuickWindow* window)
{
    QRectF sight(0, 0, window->width(), window->height());
    // Starts at the parent, because an item's own clip cuts its children and not itself.
    for (const QQuickItem* it = item->parentItem(); it; it = it->parentItem()) {
        if (it->clip())
            sight &= sceneBox(it);
    }
    return sight;
}

}  // namespace

QList<TabStop> tabCycle(QmlWindow& view, int limit)
{
    QList<TabStop> stops;
    for (int i = 0; i < limit; ++i) {
        view.key(Qt::Key_Tab);
        QQuickItem* now = view.window()->activeFocusItem();
        // The walk ends when focus is lost or is back at the first stop; limit ends one that
        // circles without returning there.
        if (!now || (!stops.isEmpty() && now == stops.first().item))
            break;
        // The previous stop is measured again, since Tab may have scrolled. If it moved from 500
        // to 200 and the new one lies at 240 to 280, the old figure would make a step down look
        // like a step up.
        const QRectF before =
            stops.isEmpty() || !stops.last().item ? QRectF() : sceneBox(stops.last().item);
        QQuickItem* ring = shownFocusRing(view.window()->contentItem());
        stops.append(TabStop{now, ring, sceneBox(now), sightOf(now, view.window()), before,
                             ring ? sceneBox(ring) : QRectF(),
                             ring ? sightOf(ring, view.window()) : QRectF()});
    }
    return stops;
}

QStringList outOfSight(const QList<TabStop>& stops)
{
    QStringList unseen;
    for (const TabStop& stop : stops) {
        // Half a pixel of slack absorbs fractional layout: in a window 600 high a bottom edge at
        // 600.3 passes, 600.6 does not.
        if (!stop.sight.adjusted(-0.5, -0.5, 0.5, 0.5).contains(stop.box))
            unseen.append(describe(stop.item));
    }
    return unseen;
}

QStringList ringsCut(const QList<TabStop>& stops)
{
    QStringList cut;
    for (const TabStop& stop : stops) {
        if (stop.ring && !stop.ringSight.adjusted(-0.5, -0.5, 0.5, 0.5).contains(stop.ringBox))
            cut.append(describe(stop.item));
    }
    return cut;
}

QStringList againstReadingOrder(const QList<TabStop>& stops)
{
    QStringList back;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QRectF& now = stops[i].box;
        const QRectF& before = stops[i].boxBefore;
        // Only boxes that overlap sideways are compared, so going from the foot of one column (0
        // to 200) to the head of the next (220 to 400) is in order.
        const bool sameColumn = now.left() < before.right() && before.left() < now.right();
        if (sameColumn && now.bottom() <= before.top() + 0.5)
            back.append(describe(stops[i - 1].item) + QStringLiteral(" -> ") +
                        describe(stops[i].item));
    }
    return back;
}

QList<QQuickItem*> itemsOf(const QList<TabStop>& stops)
{
    QList<QQuickItem*> items;
    for (const TabStop& stop : stops) items.append(stop.item);
    return items;
}

QList<QQuickItem*> pointerTargets(QQuickItem* root)
{
    QList<QQuickItem*> found;
    collectTargets(root, found);
    return found;
}

bool reachedBy(QQuickItem* target, const QList<QQuickItem*>& focused)
{
    for (QQuickItem* item : focused) {
        // Either may hold the other: a focused row around a mouse area, or a clickable card around
        // a focused button.
        if (contains(item, target) || contains(target, item))
            return true;
    }
    return false;
}

QStringList namesInTabOrder(const QList<QQuickItem*>& focused, const QStringList& expected)
{
    QStringList order;
    for (QQuickItem* item : focused) {
        for (QQuickItem* it = item; it; it = it->parentItem()) {
            const QString name = it->objectName();
            // Each stop adds at most one name, the nearest not yet listed. A second stop inside a
            // listed item climbs on and may add an outer one.
            if (expected.contains(name) && !order.contains(name)) {
                order.append(name);
                break;
            }
        }
    }
    return order;
}

QString describe(QQuickItem* item)
{
    if (!item)
        return QStringLiteral("nothing");
    QString path;
    // Four separators mean five names, the item and up to four ancestors.
    for (QQuickItem* it = item; it && path.count(QLatin1Char('<')) < 4; it = it->parentItem()) {
        const QString name = it->objectName().isEmpty()
                                 ? QString::fromLatin1(it->metaObject()->className())
                                 : it->objectName();
        path += (path.isEmpty() ? QString() : QStringLiteral(" < ")) + name;
    }
    return path;
}

QQuickItem* shownFocusRing(QQuickItem* root)
{
    if (!root->isVisible())
        return nullptr;
    if (hasTypePrefix(root, "FocusRing"))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* ring = shownFocusRing(child))
            return ring;
    }
    return nullptr;
}

bool shownOnScreen(QQuickItem* item)
{
    for (QQuickItem* it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0.0)
            return false;
    }
    // A null item skips the loop and counts as not shown.
    return item != nullptr;
}

}  // namespace tovira::test
