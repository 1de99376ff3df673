#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace tovira::test {

class QmlWindow;

// One press of Tab: the item it gave the focus to, and the focus ring shown
// for it then (null when none was).
struct TabStop {
    QQuickItem* item = nullptr;
    QQuickItem* ring = nullptr;
    // Scene rectangles at that moment: the item's, the part of the window its
    // clipping views let be seen, and the stop before's (null for the first).
    QRectF box;
    QRectF sight;
    QRectF boxBefore;
    // The ring's rectangle and what of the window its clipping items show.
    QRectF ringBox;
    QRectF ringSight;
};

// Presses Tab until the focus comes back to where the first Tab put it (or
// `limit` presses), and answers where the focus went, in order.
QList<TabStop> tabCycle(QmlWindow& view, int limit = 300);
QList<QQuickItem*> itemsOf(const QList<TabStop>& stops);

// The stops that were not wholly in sight when they took the focus.
QStringList outOfSight(const QList<TabStop>& stops);
// The stops whose ring was cut by a clipping item or the window's edge.
QStringList ringsCut(const QList<TabStop>& stops);
// The stops that came after one they lie wholly above, in a column they
// share: the keyboard went back up against reading order.
QStringList againstReadingOrder(const QList<TabStop>& stops);

// Every shown item under `root` that takes a tap or a click: the items whose
// enabled tap handlers and mouse areas are in effect.
QList<QQuickItem*> pointerTargets(QQuickItem* root);

// True when a focused item is the target, inside it, or around it.
bool reachedBy(QQuickItem* target, const QList<QQuickItem*>& focused);

// The objectNames of the first items among `focused` that bear each name in
// `expected`; the order Tab met them in.
QStringList namesInTabOrder(const QList<QQuickItem*>& focused, const QStringList& expected);

// A name for messages: the item's objectName, else its type and place.
QString describe(QQuickItem* item);

// The kit's focus ring shown in the window, when there is one.
QQuickItem* shownFocusRing(QQuickItem* root);

// True when the item and every item around it are visible and not transparent.
bool shownOnScreen(QQuickItem* item);

}  // namespace tovira::test
