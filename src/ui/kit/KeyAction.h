#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

class QQuickItem;

namespace tovira {

// Scrolls every Flickable around the item the least that shows it whole with
// its focus ring.
void revealInViews(QQuickItem* item);

// What `KeyAction` attaches to a control: it takes the keyboard focus from
// Tab, acts on Space, Return and Enter, and when it takes the focus inside a
// scrolled view, the view scrolls it into sight.
class KeyActionAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit KeyActionAttached(QObject* parent);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();
    // Space, Return or Enter on the focused control.
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bringIntoView();
    void applyTabStop();

    QPointer<QQuickItem> m_item;
    bool m_enabled = true;
};

// The kit's one way to make a control work from the keyboard:
//   KeyAction.onActivated: control.clicked()
//   KeyAction.enabled: control.tappable
//   FocusRing { controlRadius: 16 }
class KeyAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeyAction is an attached property")
    // Qualified: the tooling looks the attached type up by this exact name.
    QML_ATTACHED(tovira::KeyActionAttached)

public:
    static KeyActionAttached* qmlAttachedProperties(QObject* object);
};

// Where an item stands in the Tab order among its siblings, which Tab visits
// in the order of their parent's children: views that make and reuse their
// rows in any order keep the order the user reads with it.
class TabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Moves `item` right after `before` when both are children of one parent.
    Q_INVOKABLE void placeAfter(QQuickItem* item, QQuickItem* before) const;
    // Brings a focused control that is no key action (a text field) into
    // sight, as a key action is when it takes the focus.
    Q_INVOKABLE void reveal(QQuickItem* item) const;
};

}  // namespace tovira
