#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace tovira {

// How a member plan level is drawn wherever plans appear: the nodes page's
// pill, the unlock sheet, the home plan card, the plans and profile pages.
class TierStyle {
    Q_GADGET
    QML_VALUE_TYPE(tierStyle)
    Q_PROPERTY(int level READ level CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(bool hasGradient READ hasGradient CONSTANT)
    // From the top left to the bottom right; meaningful only with hasGradient.
    Q_PROPERTY(QColor gradientStart READ gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd CONSTANT)

public:
    TierStyle() = default;
    TierStyle(int level, QString icon, QColor color, QColor background, bool hasGradient = false,
              QColor gradientStart = {}, QColor gradientEnd = {});

    int level() const { return m_level; }
    const QString& icon() const { return m_icon; }
    QColor color() const { return m_color; }
    QColor background() const { return m_background; }
    bool hasGradient() const { return m_hasGradient; }
    QColor gradientStart() const { return m_gradientStart; }
    QColor gradientEnd() const { return m_gradientEnd; }

    bool operator==(const TierStyle&) const = default;

private:
    int m_level = 0;
    QString m_icon;
    QColor m_color;
    QColor m_background;
    bool m_hasGradient = false;
    QColor m_gradientStart;
    QColor m_gradientEnd;
};

// The style of a plan level, clamped to 0..2: 0 lite, 1 standard, 2 premium.
TierStyle tierStyle(int level);

// QML's access to the styles:  TierStyles.of(tier.level).color
class TierStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE tovira::TierStyle of(int level) const { return tierStyle(level); }
};

}  // namespace tovira

Q_DECLARE_METATYPE(tovira::TierStyle)
