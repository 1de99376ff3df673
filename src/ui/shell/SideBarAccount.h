#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace tovira {

class AppState;

// The side bar's account card: shown only with a subscription; its avatar
// letter, e-mail and plan line.
class SideBarAccount : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString planLine READ planLine NOTIFY changed)
    // The program's icon picture, empty when the build carries none.
    Q_PROPERTY(QString productIcon READ productIcon CONSTANT)

public:
    explicit SideBarAccount(QObject* parent = nullptr);
    explicit SideBarAccount(AppState& state, QObject* parent = nullptr);

    bool isVisible() const { return m_visible; }
    QString avatar() const { return m_avatar; }
    QString email() const { return m_email; }
    QString planLine() const { return m_planLine; }
    static QString productIcon();

signals:
    void changed();

private:
    void update();

    QPointer<AppState> m_state;
    bool m_visible = false;
    QString m_avatar;
    QString m_email;
    QString m_planLine;
};

}  // namespace tovira
