/*
 * Turns the embedded base64 text into rings of land points, as stored integers and as unit
 * vectors. The chunks are joined, decoded to bytes and split into records; landOutlines() converts
 * the records that landRecords() holds, so the two share one decoding.
 */
#include "LandOutlines.h"

#include "LandData.h"

#include <cmath>
#include <numbers>

namespace tovira {

namespace {

std::vector<LandRing> toVectors(const std::vector<LandRecord>& records)
{
    constexpr double kToRadians = std::numbers::pi / 180.0 / 100.0;
    std::vector<LandRing> rings;
    rings.reserve(records.size());
    for (const LandRecord& record : records) {
        LandRing ring;
        ring.reserve(record.size() / 2 * 3);
        for (size_t i = 0; i + 1 < record.size(); i += 2) {
            const double lambda = record[i] * kToRadians;
            const double phi = record[i + 1] * kToRadians;
            const double c = std::cos(phi);
            // x points to longitude 0 on the equator, y to 90 east and z to the north pole: the
            // pair (9000, 0) gives about (0, 1, 0).
            ring.push_back(float(c * std::cos(lambda)));
            ring.push_back(float(c * std::sin(lambda)));
            ring.push_back(float(std::sin(phi)));
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

QByteArray embeddedText()
{
    QByteArray text;
    for (const std::string_view chunk : landAssetChunks())
        text.append(chunk.data(), qsizetype(chunk.size()));
    return text;
}

}  // namespace

std::vector<LandRecord> decodeLandRecords(const QByteArray& base64)
{
    const QByteArray bytes = QByteArray::fromBase64(base64);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // The cast restores the sign: bytes 0x18, 0xFC join to 0xFC18, which is -1000, or -10 degrees.
    const auto int16At = [data](qsizetype at) {
        return static_cast<int16_t>(data[at] | (data[at + 1] << 8));
    };

    std::vector<LandRecord> records;
    qsizetype at = 0;
    while (size - at >= 2) {
        const int count = data[at] | (data[at + 1] << 8);
        at += 2;
        LandRecord record;
        record.reserve(2 * count);
        int read = 0;
        for (; read < count && size - at >= 4; ++read, at += 4) {
            record.push_back(int16At(at));
            record.push_back(int16At(at + 2));
        }
        records.push_back(std::move(record));
        // Up to three bytes may be left over here; without the break two of them could be read as
        // another point count.
        if (read < count)
            break;
    }
    return records;
}

std::vector<LandRing> decodeLandOutlines(const QByteArray& base64)
{
    return toVectors(decodeLandRecords(base64));
}

const std::vector<LandRecord>& landRecords()
{
    static const std::vector<LandRecord> records = decodeLandRecords(embeddedText());
    return records;
}

const std::vector<LandRing>& landOutlines()
{
    static const std::vector<LandRing> rings = toVectors(landRecords());
    return rings;
}

}  // namespace tovira
