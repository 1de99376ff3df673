#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class QQmlEngine;
class QJSEngine;

namespace tovira {

// The window's one toast, as the toast host in the root window draws it. A new
// message replaces the one on screen and shows for the full duration again.
class ToastCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    // Counts the messages shown, so the host can restart its entrance.
    Q_PROPERTY(int serial READ serial NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds duration{4000};

    static ToastCenter& instance();
    static ToastCenter* create(QQmlEngine*, QJSEngine*);

    // Shows the message, translated with translateServerMessage.
    void show(const QString& message);
    void hide();

    QString text() const { return m_text; }
    bool isShown() const { return m_shown; }
    int serial() const { return m_serial; }
    // Time left on screen, for tests.
    int remainingMs() const { return m_timer.remainingTime(); }

signals:
    void changed();

private:
    ToastCenter();

    QTimer m_timer;
    QString m_text;
    bool m_shown = false;
    int m_serial = 0;
};

}  // namespace tovira
