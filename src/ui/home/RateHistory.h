#pragma once

#include "ui/kit/HeldChanges.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tovira {

class ConnectionEngine;
class ConnectionStatus;

// The overview page's rate histories: one sample per published second while
// connected (a status with an unchanged elapsed text adds nothing), 60 at most,
// cleared when the connection ends. The histories keep growing while the page
// is hidden (`live` false), but only a live history notifies its charts.
class RateHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> up READ up NOTIFY changed)
    Q_PROPERTY(QList<double> down READ down NOTIFY changed)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)

public:
    static constexpr int kCapacity = 60;

    explicit RateHistory(QObject* parent = nullptr);
    explicit RateHistory(ConnectionEngine& engine, QObject* parent = nullptr);

    const QList<double>& up() const { return m_up; }
    const QList<double>& down() const { return m_down; }
    bool live() const { return m_held.live(); }
    void setLive(bool live);

    void onStatus(const ConnectionStatus& status);

signals:
    void changed();
    void liveChanged();

private:
    QList<double> m_up;
    QList<double> m_down;
    std::optional<QString> m_lastElapsed;
    HeldChanges m_held;

    void notify();
};

}  // namespace tovira
