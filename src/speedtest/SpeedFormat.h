#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tovira {

// Mbit/s as the views write them: rounded first, then from 100 on without
// decimals, below with one ("99.96" becomes "100", never "100.0").
QString formatSpeedNumber(double mbps);
std::optional<QString> formatMbps(const std::optional<double>& mbps);

// Position on the large gauge's scale 0, 1, 5, 10, 50, 100, 250, 500, 1000
// (each step an eighth of the arc, linear inside): 0 to 1.
double gaugeFraction(double mbps);
// Position on the semicircle gauge: ln(v + 1) / ln(501), clamped to 0..1.
double miniGaugeFraction(double mbps);

// The formats for QML, where animated values are written.
class SpeedFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString speedNumber(double mbps) { return formatSpeedNumber(mbps); }
    Q_INVOKABLE static double miniFraction(double mbps) { return miniGaugeFraction(mbps); }
};

}  // namespace tovira
