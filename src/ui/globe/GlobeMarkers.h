#pragma once

#include "GlobeGeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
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

// Whether a tap on the group acts: the user's own place acts only where it
// offers nodes.
bool markerActs(const MarkerGroup& group);

// The circle a tap on the group hits, as its bounding square.
QRectF markerTapArea(const MarkerGroup& group, double markerScale);

// The keyboard's order of the frame's markers: those a tap acts on, as the eye
// reads them, left to right (then top to bottom).
std::vector<size_t> keyboardMarkerOrder(const std::vector<MarkerGroup>& groups);

// The group that holds the place of `code`, if one does.
std::optional<size_t> markerHolding(const std::vector<MarkerGroup>& groups, const QString& code);

// The marker the keyboard moves to from the one holding `code`, `step` places
// on in the keyboard's order, wrapping round at both ends. From none (or from
// a marker that left the screen) a step forward starts at the first and one
// back at the last. None when no marker acts.
std::optional<size_t> stepKeyMarker(const std::vector<MarkerGroup>& groups, const QString& code,
                                    int step);

// The index of the group a tap at p hits, if any.
std::optional<size_t> hitTestMarker(const std::vector<MarkerGroup>& groups, QPointF p,
                                    double markerScale);

}  // namespace tovira
