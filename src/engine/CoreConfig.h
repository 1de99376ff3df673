#pragma once

#include "app/base/RouteMode.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <nlohmann/json.hpp>

namespace tovira {

class ShareLink;

// Process-wide inputs of the builder, read at the moment of each build; the
// application state writes them when settings load and when they change.
RouteMode engineRouteMode();  // smart at start
void setEngineRouteMode(RouteMode mode);
bool coreAdBlock();  // false at start
void setCoreAdBlock(bool on);
bool coreMalwareBlock();  // false at start
void setCoreMalwareBlock(bool on);

// The core's whole configuration for one node, as compact JSON text.
QByteArray buildCoreConfig(const ShareLink& link, RouteMode mode);
QByteArray buildCoreConfig(const ShareLink& link);  // in engineRouteMode()

// The same from the link text; none with *error set to the share-link error
// when the link does not parse.
std::optional<QByteArray> buildCoreConfig(const QString& link, RouteMode mode,
                                          QString* error = nullptr);
std::optional<QByteArray> buildCoreConfig(const QString& link, QString* error = nullptr);

// The builder's steps, in the order they run.
// {log, inbounds, outbounds, dns, routing} from the link's templates, unpruned.
nlohmann::ordered_json toConfigMap(const ShareLink& link);
// Removes, recursively, nulls and the objects and lists left empty.
void pruneEmpty(nlohmann::ordered_json& value);
// Drops the insecure and empty reality-only keys from every outbound's tlsSettings.
void cleanStreamSettings(nlohmann::ordered_json& config);
void applyRouteMode(nlohmann::ordered_json& config, RouteMode mode);
void applyBlocking(nlohmann::ordered_json& config, bool adBlock, bool malwareBlock);
// Inbounds, stats, policy, metrics and log of every configuration.
void applyFixedParts(nlohmann::ordered_json& config);

}  // namespace tovira
