/*
 * Turns a list of places into the markers of one frame and answers taps and keyboard steps on
 * them. Places are projected and hidden ones dropped, the user's place is flagged or added, near
 * ones are merged, and the groups are sorted for painting. The tap and keyboard functions return
 * indices into the vector they were given, so an index means nothing for another frame's groups; a
 * place's code is what carries over. No state is kept between calls.
 */
#include "GlobeMarkers.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace tovira {

namespace {

// A cosine: 0.12 is about 83 degrees from the centre of the view, so places vanish some 7 degrees
// before the rim.
constexpr double kMinimumDepth = 0.12;

// Anything that is not a gadget, or lacks the property, gives an invalid variant, which the
// caller's conversions turn into an empty string, 0 or false.
QVariant gadgetProperty(const QVariant& value, const char* name)
{
    const QMetaObject* meta = value.metaType().metaObject();
    if (!meta)
        return {};
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return {};
    return meta->property(index).readOnGadget(value.constData());
}

}  // namespace

GlobePlace GlobePlace::fromVariant(const QVariant& entry)
{
    GlobePlace place;
    place.source = entry;
    QVariant value = entry;
    // Script objects arrive wrapped in a QJSValue and become a map here; source keeps the entry as
    // it came.
    if (value.metaType().id() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    const auto read = [&value](const char* name) {
        if (value.metaType().id() == QMetaType::QVariantMap)
            return value.toMap().value(QString::fromLatin1(name));
        if (QObject* object = value.value<QObject*>())
            return object->property(name);
        return gadgetProperty(value, name);
    };
    place.code = read("code").toString();
    place.name = read("name").toString();
    place.nodeCount = read("nodeCount").toInt();
    place.locked = read("locked").toBool();
    return place;
}

namespace {

// One candidate for each place on the near side of the globe.
std::vector<MarkerGroup> visiblePlaces(const std::vector<GlobePlace>& places,
                                       const QString& nodeKey, const GlobeCamera& camera,
                                       QPointF centre)
{
    std::vector<MarkerGroup> candidates;
    for (const GlobePlace& place : places) {
        // Places whose code has no known position cannot be drawn and are left out.
        const auto v = countryVector(place.code);
        if (!v)
            continue;
        const ScreenProjection p = projectToScreen(*v, camera, centre);
        if (p.depth < kMinimumDepth)
            continue;
        candidates.push_back(
            {{place}, p.point, p.depth, !nodeKey.isEmpty() && place.code == nodeKey, false});
    }
    return candidates;
}

// The user's country marks its listed place, or stands as a place of its own
// while it faces the camera.
void markUserPlace(std::vector<MarkerGroup>& candidates, const QString& userKey,
                   const QString& userName, const GlobeCamera& camera, QPointF centre)
{
    // The search sees just the places that passed the depth test. A listed place that was hidden
    // is not found, but the same test below then rejects the user's place too, so it never appears
    // twice.
    const auto uv = countryVector(userKey);
    const bool userListed =
        std::any_of(candidates.begin(), candidates.end(),
                    [&](const MarkerGroup& g) { return g.entries.front().code == userKey; });
    if (!uv || userListed) {
        for (MarkerGroup& g : candidates)
            if (!userKey.isEmpty() && g.entries.front().code == userKey)
                g.isUser = true;
        return;
    }
    const ScreenProjection p = projectToScreen(*uv, camera, centre);
    if (p.depth >= kMinimumDepth) {
        // nodeCount stays 0, which makes markerActs refuse taps on this added place.
        GlobePlace user;
        user.code = userKey;
        user.name = userName;
        candidates.push_back({{user}, p.point, p.depth, false, true});
    }
}

// Nearest first, the selected place before all: each other place joins the
// first group closer than the merge distance, the selected and the user's
// places stand alone.
std::vector<MarkerGroup> mergeNearPlaces(std::vector<MarkerGroup> candidates, double mergeDistance)
{
    // The order decides who founds a group: the place nearest the viewer comes first and gives the
    // group its point and its name.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MarkerGroup& a, const MarkerGroup& b) {
                         if (a.selected != b.selected)
                             return a.selected;
                         return a.depth > b.depth;
                     });
    std::vector<MarkerGroup> groups;
    for (MarkerGroup& c : candidates) {
        if (c.selected || c.isUser) {
            groups.push_back(std::move(c));
            continue;
        }
        // Distance is measured to the group's founder, whose point never moves. With a merge
        // distance of 30 and places at x 100, 125 and 150 in one row, taken in that order, the
        // second joins the first, but the third is 50 away and starts its own group.
        auto near = std::find_if(groups.begin(), groups.end(), [&](const MarkerGroup& g) {
            return !g.selected && !g.isUser &&
                   std::hypot(g.point.x() - c.point.x(), g.point.y() - c.point.y()) < mergeDistance;
        });
        if (near != groups.end())
            near->entries.insert(near->entries.end(), c.entries.begin(), c.entries.end());
        else
            groups.push_back(std::move(c));
    }
    return groups;
}

}  // namespace

std::vector<MarkerGroup> buildMarkerGroups(const std::vector<GlobePlace>& places,
                                           const QString& userCode, const QString& userName,
                                           const QString& nodeCode, const GlobeCamera& camera,
                                           QPointF centre, double markerScale)
{
    // The codes are raised to upper case once here, as the helpers compare them exactly.
    std::vector<MarkerGroup> candidates = visiblePlaces(places, nodeCode.toUpper(), camera, centre);
    markUserPlace(candidates, userCode.toUpper(), userName, camera, centre);
    std::vector<MarkerGroup> groups = mergeNearPlaces(std::move(candidates), 30 * markerScale);
    // This sort has to follow the merging, which relies on the order by depth.
    std::stable_sort(groups.begin(), groups.end(), [](const MarkerGroup& a, const MarkerGroup& b) {
        return a.point.y() < b.point.y();
    });
    return groups;
}

bool markerActs(const MarkerGroup& group)
{
    return !(group.isUser && group.entries.front().nodeCount == 0);
}

namespace {

double tapRadius(double markerScale)
{
    // At scale 1 the radius is 34; at 0.8 it would be 27.2 and is held at 30, so small markers
    // stay easy to hit.
    return std::max(34 * markerScale, 30.0);
}

// The middle of the drawn marker, where a tap aims.
QPointF tapCentre(const MarkerGroup& group, double markerScale)
{
    // The group's point lies at the marker's foot and y grows downwards, so subtracting moves up.
    return group.point - QPointF(0, 24 * markerScale);
}

}  // namespace

QRectF markerTapArea(const MarkerGroup& group, double markerScale)
{
    const double r = tapRadius(markerScale);
    const QPointF c = tapCentre(group, markerScale);
    // hitTestMarker tests the circle, so a tap in a corner of this square hits nothing.
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

std::vector<size_t> keyboardMarkerOrder(const std::vector<MarkerGroup>& groups)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < groups.size(); ++i)
        if (markerActs(groups[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const QPointF& pa = groups[a].point;
        const QPointF& pb = groups[b].point;
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return order;
}

std::optional<size_t> markerHolding(const std::vector<MarkerGroup>& groups, const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto& entries = groups[i].entries;
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const GlobePlace& place) { return place.code == code; }))
            return i;
    }
    return std::nullopt;
}

std::optional<size_t> stepKeyMarker(const std::vector<MarkerGroup>& groups, const QString& code,
                                    int step)
{
    const std::vector<size_t> order = keyboardMarkerOrder(groups);
    if (order.empty())
        return std::nullopt;
    const auto count = static_cast<long>(order.size());
    const auto current = markerHolding(groups, code);
    const auto at = current ? std::find(order.begin(), order.end(), *current) : order.end();
    // A group that is on screen but does not act is missing from the order as well, and is treated
    // like no current marker.
    if (at == order.end())
        return order[step >= 0 ? 0 : count - 1];
    // The remainder of a negative number is negative in C++, hence the second round: with 3
    // markers, one step back from position 0 gives (-1 + 3) % 3 = 2.
    const long next = ((at - order.begin() + step) % count + count) % count;
    return order[static_cast<size_t>(next)];
}

std::optional<size_t> hitTestMarker(const std::vector<MarkerGroup>& groups, QPointF p,
                                    double markerScale)
{
    std::optional<size_t> best;
    // Starting from the tap radius makes one comparison do both jobs: a marker must be within
    // reach and closer than the best so far. A tie keeps the lower index.
    double bestDistance = tapRadius(markerScale);
    for (size_t i = 0; i < groups.size(); ++i) {
        const MarkerGroup& g = groups[i];
        if (!markerActs(g))
            continue;
        const QPointF c = tapCentre(g, markerScale);
        const double d = std::hypot(p.x() - c.x(), p.y() - c.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace tovira
