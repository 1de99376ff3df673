#pragma once

#include "GlobeGeometry.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace tovira {

// One place of the globe, read from the page's region entries.
struct GlobePlace {
    QString code;
    QString name;
    int nodeCount = 0;
    bool locked = false;
    QVariant source;  // the page's own entry, handed back on a tap

    // Reads a map or a gadget with code, name, nodeCount and locked.
    static GlobePlace fromVariant(const QVariant& entry);
};

// The places drawn as one marker; the first entry names the group.
struct MarkerGroup {
    std::vector<GlobePlace> entries;
    QPointF point;
    double depth = 0;
    bool selected = false;
    bool isUser = false;
};

// The frame's markers: hidden places dropped, the user's place added, nearby
// places merged into clusters (never the node's or the user's), ordered so that
// markers lower on the screen are drawn over higher ones.
std::vector<MarkerGroup> buildMarkerGroups(const std::vector<GlobePlace>& places,
                                           const QString& userCode, const QString& userName,
                                           const QString& nodeCode, const GlobeCamera& camera,
                                           QPointF centre, double markerScale);

// The index of the group a tap at p hits, if any.
std::optional<size_t> hitTestMarker(const std::vector<MarkerGroup>& groups, QPointF p,
                                    double markerScale);

}  // namespace tovira
