#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QQuickPaintedItem>

namespace tovira {

// Two rings half a cycle apart that grow from the start button's edge and fade.
class StartPulsePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

public:
    explicit StartPulsePainter(QQuickItem* parent = nullptr);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    void paint(QPainter* painter) override;

signals:
    void progressChanged();

private:
    double m_progress = 0;
};

}  // namespace tovira
