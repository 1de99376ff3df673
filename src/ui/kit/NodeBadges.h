#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace tovira {

// What the node badges show. Texts are simplified-Chinese keys (QML draws them
// through qsTr, so they follow the language) or plain figures.

// Latency in ms, or none; negative means the probe timed out.
QColor latencyColor(std::optional<int> latency);
QString latencyText(int latency);
// Lit bars of the four-bar indicator.
int latencyBarsLit(std::optional<int> latency);

int clampLoad(int load);
QColor loadColor(int load);
QString loadLabel(int load);

struct RegionColors {
    QColor tileFill;
    QColor accent;
};
RegionColors regionColors(const QString& region);

QColor streamingColor(const QString& service);
QString streamingChipLabel(const QString& service);

// The chips of a node's streaming services and the toggle chip after them.
struct StreamingChipsContent {
    QStringList shown;    // services with a chip, in order
    bool more = false;    // a toggle chip follows
    QString toggleLabel;  // "+N", or the key "收起" while expanded
};
StreamingChipsContent streamingChipsContent(const QStringList& services, int maxVisible,
                                            bool expanded);

// The same decisions for QML. A latency of null or undefined is none.
class NodeBadges : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Badges)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QColor latencyColor(const QVariant& latency) const;
    Q_INVOKABLE QString latencyText(const QVariant& latency) const;
    Q_INVOKABLE int latencyBarsLit(const QVariant& latency) const;
    Q_INVOKABLE int clampLoad(int load) const;
    Q_INVOKABLE QColor loadColor(int load) const;
    Q_INVOKABLE QString loadLabel(int load) const;
    Q_INVOKABLE QColor regionFill(const QString& region) const;
    Q_INVOKABLE QColor regionAccent(const QString& region) const;
    // One map per chip: label and color; the toggle chip is not among them.
    Q_INVOKABLE QVariantList streamingChips(const QStringList& services, int maxVisible,
                                            bool expanded) const;
    // The toggle chip's label, or an empty text when there is none.
    Q_INVOKABLE QString streamingToggle(const QStringList& services, int maxVisible,
                                        bool expanded) const;
};

// A latency from QML: a number, or none for null and undefined.
std::optional<int> latencyFromVariant(const QVariant& latency);

}  // namespace tovira
