#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>

namespace tovira {

// The blink of a text field's cursor. While the field has the keyboard focus
// the cursor goes on and off at the system's flash rate; once nobody has typed
// or moved it for `limitMs` it stays lit, as desktop cursors do, so that a
// focused field left alone draws no more frames.
class CursorBlink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool blinking READ blinking NOTIFY blinkingChanged)
    Q_PROPERTY(int limitMs READ limitMs WRITE setLimitMs NOTIFY limitMsChanged)

public:
    // The desktop's usual time before a cursor stops blinking.
    static constexpr int kDefaultLimitMs = 10000;

    explicit CursorBlink(QObject* parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    bool shown() const { return m_shown; }
    bool blinking() const { return m_timer.isActive(); }
    int limitMs() const { return m_limitMs; }
    void setLimitMs(int ms);

    // The user typed or moved the cursor: lit again, and blinking anew.
    Q_INVOKABLE void restart();

signals:
    void activeChanged();
    void shownChanged();
    void blinkingChanged();
    void limitMsChanged();

private:
    void onTick();
    void setShown(bool shown);
    void stop();

    QTimer m_timer;
    bool m_active = false;
    bool m_shown = false;
    int m_limitMs = kDefaultLimitMs;
    int m_blinkedMs = 0;
};

}  // namespace tovira
