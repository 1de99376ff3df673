#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QVariantMap>

class QQmlEngine;
class QJSEngine;

namespace tovira {

// One open bottom sheet. `close()` closes exactly this sheet; `closed` fires
// once, when it has gone (by close(), Escape or a tap outside). The handle
// lives until its sheet is gone, then QML references to it read null.
class SheetHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sheets are opened with Kit.openSheet")

    Q_PROPERTY(QQmlComponent* component READ component CONSTANT)
    Q_PROPERTY(QUrl source READ source CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(qreal maxHeightRatio READ maxHeightRatio CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
    Q_PROPERTY(qreal radius READ radius CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY closed)

public:
    struct Look {
        qreal maxHeightRatio = 1.0;  // of the window's height
        QColor borderColor = Qt::transparent;
        qreal radius = 28;  // of the two top corners
    };

    SheetHandle(QQmlComponent* component, QUrl source, QVariantMap properties, Look look,
                QObject* parent);

    QQmlComponent* component() const { return m_component; }
    QUrl source() const { return m_source; }
    QVariantMap properties() const { return m_properties; }
    qreal maxHeightRatio() const { return m_look.maxHeightRatio; }
    QColor borderColor() const { return m_look.borderColor; }
    qreal radius() const { return m_look.radius; }
    bool isOpen() const { return m_open; }

    Q_INVOKABLE void close();
    // The view's side: the sheet has closed; it is about to be destroyed.
    Q_INVOKABLE void markClosed();
    Q_INVOKABLE void release();

signals:
    void closeRequested();
    void closed();

private:
    QPointer<QQmlComponent> m_component;
    QUrl m_source;
    QVariantMap m_properties;
    Look m_look;
    bool m_open = true;
};

// Opens the modal bottom sheets of the window. The sheet view in the root
// window attaches itself and draws each sheet; without a view (no window) a
// sheet closes at once, so nobody waits for a sheet that can never show.
class SheetHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)

public:
    static SheetHost& instance();
    static SheetHost* create(QQmlEngine*, QJSEngine*);

    SheetHandle* open(QQmlComponent* component, const QUrl& source, const QVariantMap& properties,
                      SheetHandle::Look look = {});
    int openCount() const;

    // Whether a sheet opened from a component that `owner` holds (a page's
    // own sheets) is open; closing them lets the page go without leaving a
    // sheet that calls into it.
    Q_INVOKABLE bool hasSheetsOf(QObject* owner) const;
    Q_INVOKABLE void closeSheetsOf(QObject* owner);
    // Every open sheet, as when the page route is replaced.
    void closeAll();

    Q_INVOKABLE void attachView(QObject* view);
    Q_INVOKABLE void detachView(QObject* view);

signals:
    void openRequested(tovira::SheetHandle* handle);
    void openCountChanged();

private:
    SheetHost() = default;

    QPointer<QObject> m_view;
};

}  // namespace tovira
