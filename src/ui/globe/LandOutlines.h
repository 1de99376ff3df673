#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace tovira {

// One closed outline of land: consecutive (x, y, z) unit vectors.
using LandRing = std::vector<float>;

// One ring as stored: consecutive (longitude x 100, latitude x 100) pairs.
using LandRecord = std::vector<int16_t>;

// Ring records: a little-endian uint16 point count, then per point longitude
// and latitude x 100 as little-endian int16. A record cut short keeps the
// points read so far and ends the data.
std::vector<LandRecord> decodeLandRecords(const QByteArray& base64);
std::vector<LandRing> decodeLandOutlines(const QByteArray& base64);

// The embedded outlines, decoded at first use and kept for the run.
const std::vector<LandRecord>& landRecords();
const std::vector<LandRing>& landOutlines();

}  // namespace tovira
