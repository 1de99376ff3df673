#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace tovira {

// Where a drag on the home sheet goes. Moving the finger up first raises the
// sheet to its full height and then scrolls the content; moving it down first
// scrolls the content back to its top, then lowers the sheet to its smallest
// size, and what is left is the pull that refreshes the account when the
// finger lifts past `pullThreshold`. The wheel scrolls the content at any
// height. Sizes are fractions of the page's height; the rest is in pixels.
class SheetMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal pageHeight READ pageHeight WRITE setPageHeight NOTIFY pageHeightChanged)
    Q_PROPERTY(
        qreal contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(qreal extent READ extent WRITE setExtent NOTIFY extentChanged)
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(qreal pull READ pull NOTIFY pullChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(qreal minExtent MEMBER m_minExtent CONSTANT)
    Q_PROPERTY(qreal restExtent MEMBER m_restExtent CONSTANT)
    Q_PROPERTY(qreal maxExtent MEMBER m_maxExtent CONSTANT)
    Q_PROPERTY(qreal pullThreshold MEMBER m_pullThreshold CONSTANT)

public:
    explicit SheetMotion(QObject* parent = nullptr);

    qreal pageHeight() const { return m_pageHeight; }
    void setPageHeight(qreal height);
    // The content's full height; the part that does not fit the sheet scrolls.
    qreal contentHeight() const { return m_contentHeight; }
    void setContentHeight(qreal height);
    qreal extent() const { return m_extent; }
    void setExtent(qreal extent);
    qreal contentY() const { return m_contentY; }
    void setContentY(qreal y);
    qreal pull() const { return m_pull; }
    bool dragging() const { return m_dragging; }

    // The content's scroll range at the present sheet height.
    Q_INVOKABLE qreal maxContentY() const;

    Q_INVOKABLE void begin();
    // The finger moved by dy pixels since the last call (down is positive).
    Q_INVOKABLE void move(qreal dy);
    // The finger lifted; true when the pull asks for a refresh.
    Q_INVOKABLE bool end();
    // The wheel turned by `pixels` (positive scrolls the content towards its end).
    Q_INVOKABLE void wheel(qreal pixels);
    // Scrolls the content the least that shows `item` whole (or its top, when
    // it is taller than the sheet), when it lies inside `content`, whose top
    // stands `contentTop` pixels below the content's start.
    Q_INVOKABLE void reveal(QQuickItem* item, QQuickItem* content, qreal contentTop);
    // The sheet size a released sheet settles on: the nearest of the three.
    Q_INVOKABLE qreal settleTarget() const;

signals:
    void pageHeightChanged();
    void contentHeightChanged();
    void extentChanged();
    void contentYChanged();
    void pullChanged();
    void draggingChanged();

private:
    void setPull(qreal pull);
    void clampContent();

    qreal m_pageHeight = 0;
    qreal m_contentHeight = 0;
    qreal m_extent = 0.4;
    qreal m_contentY = 0;
    qreal m_pull = 0;
    bool m_dragging = false;
    qreal m_minExtent = 0.18;
    qreal m_restExtent = 0.4;
    qreal m_maxExtent = 0.92;
    qreal m_pullThreshold = 60;
};

}  // namespace tovira
