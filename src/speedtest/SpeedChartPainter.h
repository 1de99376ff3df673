#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QList>
#include <QQuickPaintedItem>

namespace tovira {

// The home card's live chart: the download curve followed by the upload
// curve, growing from the left until 20 samples span the width.
class SpeedChartPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> samples READ samples WRITE setSamples NOTIFY samplesChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(
        int downloadCount READ downloadCount WRITE setDownloadCount NOTIFY downloadCountChanged)

public:
    explicit SpeedChartPainter(QQuickItem* parent = nullptr);
    QList<double> samples() const { return m_samples; }
    bool running() const { return m_running; }
    int downloadCount() const { return m_downloadCount; }
    void setSamples(const QList<double>& samples);
    void setRunning(bool running);
    void setDownloadCount(int count);
    void paint(QPainter* painter) override;

    // Where sample i stands on a w × h chart of `slotCount` places scaled to `max`.
    static QPointF chartPoint(const QList<double>& samples, qsizetype i, double w, double h,
                              qsizetype slotCount, double max);

signals:
    void samplesChanged();
    void runningChanged();
    void downloadCountChanged();

private:
    void drawChartSegment(QPainter& painter, qsizetype a, qsizetype b, const QColor& color,
                          double w, double h, qsizetype slotCount, double max) const;

    QList<double> m_samples;
    bool m_running = false;
    int m_downloadCount = 0;
};

}  // namespace tovira
