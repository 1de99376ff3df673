/*
 * Decides the colours, texts and bar counts of the node badges from plain values. The free
 * functions hold the rules; the NodeBadges methods unpack QML's arguments and call them, with
 * latencies passing through latencyFromVariant first. Nothing is stored between calls, so equal
 * input gives equal output.
 */
#include "ui/kit/NodeBadges.h"

#include "app/Country.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovira {

namespace {

// Latency and load share these three steps, so a change here recolours both.
const QColor good(0xFF34E1C4);
const QColor fair(0xFFFFC857);
const QColor poor(0xFFFF8A65);

}  // namespace

QColor latencyColor(std::optional<int> latency)
{
    // A missing latency, a timeout and 250 ms or more look the same here; latencyBarsLit tells
    // them apart.
    if (!latency || *latency < 0 || *latency >= 250)
        return poor;
    return *latency < 120 ? good : fair;
}

QString latencyText(int latency)
{
    return latency < 0 ? u"超时"_s : QString::number(latency) + u" ms"_s;
}

int latencyBarsLit(std::optional<int> latency)
{
    // Zero bars mean no reading or a timeout; a measured latency lights at least one.
    if (!latency || *latency < 0)
        return 0;
    // The limits differ from those of latencyColor: 79 ms lights 4 bars, 80 lights 3, 150 lights 2
    // and 250 lights 1, so 130 ms has 3 bars in the `fair` colour.
    if (*latency < 80)
        return 4;
    if (*latency < 150)
        return 3;
    return *latency < 250 ? 2 : 1;
}

int clampLoad(int load)
{
    return std::clamp(load, 0, 100);
}

QColor loadColor(int load)
{
    // 59 is good, 60 to 84 fair, 85 and up poor. loadLabel repeats these limits, so change both
    // together or colour and text disagree.
    return load < 60 ? good : load < 85 ? fair : poor;
}

QString loadLabel(int load)
{
    return load < 60 ? u"流畅"_s : load < 85 ? u"较忙"_s : u"繁忙"_s;
}

RegionColors regionColors(const QString& region)
{
    if (region == regionAsia)
        return {QColor(0xFF2A1E2A), QColor(0xFFFF8FA3)};
    if (region == regionAmericas)
        return {QColor(0xFF1A2440), QColor(0xFF7FB0FF)};
    if (region == regionEurope)
        return {QColor(0xFF2A2618), QColor(0xFFFFD166)};
    if (region == regionOceania)
        return {QColor(0xFF14302B), QColor(0xFF5EEAD4)};
    // Any other region, an empty one included, gets this neutral pair.
    return {QColor(0xFF1E2538), QColor(0xFFA9B6D3)};
}

QColor streamingColor(const QString& service)
{
    if (service == u"Netflix")
        return QColor(0xFFFF6B74);
    if (service == u"ChatGPT")
        return QColor(0xFF6FF0D8);
    // Both spellings are matched because callers pass the service's full name here, not the
    // shortened label of streamingChipLabel.
    if (service == u"YouTube Premium" || service == u"YouTube")
        return QColor(0xFFFFB199);
    if (service == u"Disney+")
        return QColor(0xFF7FB0FF);
    return QColor(0xFFC9D2E8);
}

QString streamingChipLabel(const QString& service)
{
    return service == u"YouTube Premium" ? u"YouTube"_s : service;
}

StreamingChipsContent streamingChipsContent(const QStringList& services, int maxVisible,
                                            bool expanded)
{
    StreamingChipsContent content;
    // A negative maximum counts as 0, which hides every service behind the toggle.
    const qsizetype visible = std::max(0, maxVisible);
    const qsizetype hidden = services.size() - visible;
    // With 5 services and a maximum of 3, hidden is 2: collapsed shows the first 3 and "+2",
    // expanded shows all 5 and the collapse label. With 3 services hidden is 0 and no toggle
    // appears.
    content.more = hidden >= 1;
    content.shown = content.more && !expanded ? services.first(visible) : services;
    if (content.more)
        content.toggleLabel = expanded ? u"收起"_s : u"+"_s + QString::number(hidden);
    return content;
}

std::optional<int> latencyFromVariant(const QVariant& latency)
{
    if (latency.isNull() || !latency.isValid())
        return std::nullopt;
    bool ok = false;
    const int value = latency.toInt(&ok);
    // A value that cannot be converted to a number, such as ordinary text, counts as no latency.
    return ok ? std::optional<int>(value) : std::nullopt;
}

QColor NodeBadges::latencyColor(const QVariant& latency) const
{
    return tovira::latencyColor(latencyFromVariant(latency));
}

QString NodeBadges::latencyText(const QVariant& latency) const
{
    const auto value = latencyFromVariant(latency);
    // No latency gives an empty text, while a negative one gives the timeout text.
    return value ? tovira::latencyText(*value) : QString();
}

int NodeBadges::latencyBarsLit(const QVariant& latency) const
{
    return tovira::latencyBarsLit(latencyFromVariant(latency));
}

int NodeBadges::clampLoad(int load) const
{
    return tovira::clampLoad(load);
}

QColor NodeBadges::loadColor(int load) const
{
    return tovira::loadColor(load);
}

QString NodeBadges::loadLabel(int load) const
{
    return tovira::loadLabel(load);
}

QColor NodeBadges::regionFill(const QString& region) const
{
    return regionColors(region).tileFill;
}

QColor NodeBadges::regionAccent(const QString& region) const
{
    return regionColors(region).accent;
}

QVariantList NodeBadges::streamingChips(const QStringList& services, int maxVisible,
                                        bool expanded) const
{
    QVariantList chips;
    // streamingToggle works from the same content, so pass both the same arguments to keep chips
    // and toggle in step.
    for (const QString& service : streamingChipsContent(services, maxVisible, expanded).shown)
        chips << QVariantMap{{u"label"_s, streamingChipLabel(service)},
                             {u"color"_s, streamingColor(service)}};
    return chips;
}

QString NodeBadges::streamingToggle(const QStringList& services, int maxVisible,
                                    bool expanded) const
{
    return streamingChipsContent(services, maxVisible, expanded).toggleLabel;
}

}  // namespace tovira
