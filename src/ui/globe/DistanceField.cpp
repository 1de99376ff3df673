#include "DistanceField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tovira {

namespace {

constexpr float kFar = 1e12f;

// Squared distances along one line from the squared distances f already known
// on it: the lower envelope of the parabolas rooted at each pixel
// (Felzenszwalb and Huttenlocher), exact and linear in the length.
class LineTransform {
public:
    explicit LineTransform(int n) : m_roots(n), m_bounds(n + 1) {}

    void run(const float* f, float* d, int n)
    {
        int k = 0;
        m_roots[0] = 0;
        m_bounds[0] = -kFar;
        m_bounds[1] = kFar;
        for (int q = 1; q < n; ++q) {
            float s = meet(f, q, m_roots[k]);
            while (s <= m_bounds[k]) {
                --k;
                s = meet(f, q, m_roots[k]);
            }
            ++k;
            m_roots[k] = q;
            m_bounds[k] = s;
            m_bounds[k + 1] = kFar;
        }
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (m_bounds[k + 1] < q) ++k;
            const float dq = float(q - m_roots[k]);
            d[q] = dq * dq + f[m_roots[k]];
        }
    }

private:
    // Where the parabolas rooted at q and at p < q cross.
    static float meet(const float* f, int q, int p)
    {
        return float(((double(f[q]) + double(q) * q) - (double(f[p]) + double(p) * p)) /
                     (2.0 * (q - p)));
    }

    std::vector<int> m_roots;
    std::vector<float> m_bounds;
};

// Whether a row or column of pixels is one of those at the middle of its block,
// which together stand for the point at the block's centre: averaging a whole
// block would close narrow straits and thin capes, the distances rising away
// from them.
bool atCentre(int i, int factor)
{
    const int offset = i % factor;
    return offset == factor / 2 || (factor % 2 == 0 && offset == factor / 2 - 1);
}

// Adds, for every pixel at a block's centre whose value differs from
// `feature`'s, its distance to the edge (the distance to the nearest feature
// pixel's centre less half a pixel, capped at limit) with the given sign to
// its block's sum.
void addDistances(const QImage& inside, bool feature, int factor, float limit, float sign,
                  std::vector<double>& sums)
{
    const int w = inside.width(), h = inside.height(), outWidth = w / factor;
    const auto cap = uint16_t(std::min(65000.0f, std::ceil(limit) + 2));
    const auto isFeature = [&](int x, int y) {
        return (inside.constScanLine(y)[x] != 0) == feature;
    };
    // Distances along each column, both ways.
    std::vector<uint16_t> column(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        uint16_t* row = column.data() + size_t(y) * w;
        const uint16_t* above = y > 0 ? row - w : nullptr;
        for (int x = 0; x < w; ++x)
            row[x] = isFeature(x, y) ? 0 : above ? uint16_t(std::min<int>(above[x] + 1, cap)) : cap;
    }
    for (int y = h - 2; y >= 0; --y) {
        uint16_t* row = column.data() + size_t(y) * w;
        const uint16_t* below = row + w;
        for (int x = 0; x < w; ++x) row[x] = std::min<uint16_t>(row[x], below[x] + 1);
    }
    // Then along the rows through the blocks' centres, and into the blocks.
    LineTransform transform(w);
    std::vector<float> f(w), d(w);
    for (int y = 0; y < h; ++y) {
        if (!atCentre(y, factor))
            continue;
        const uint16_t* row = column.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x) f[x] = row[x] >= cap ? kFar : float(row[x]) * float(row[x]);
        transform.run(f.data(), d.data(), w);
        double* blockRow = sums.data() + size_t(y / factor) * outWidth;
        for (int x = 0; x < w; ++x) {
            if (row[x] == 0 || !atCentre(x, factor))
                continue;
            blockRow[x / factor] += sign * std::min(limit, std::sqrt(d[x]) - 0.5f);
        }
    }
}

}  // namespace

QImage signedDistanceField(const QImage& inside, int factor, double spread)
{
    const int outWidth = inside.width() / factor, outHeight = inside.height() / factor;
    // Pixels further out than this only ever give the clamped extreme.
    const auto limit = float((spread + 1) * factor);
    std::vector<double> sums(size_t(outWidth) * outHeight);
    addDistances(inside, true, factor, limit, -1, sums);  // outside, to the nearest inside
    addDistances(inside, false, factor, limit, 1, sums);  // inside, to the nearest outside
    QImage field(outWidth, outHeight, QImage::Format_Grayscale8);
    const int samples = factor % 2 == 0 ? 4 : 1;  // pixels at each block's centre
    const double scale = 127.5 / (spread * factor * samples);
    for (int y = 0; y < outHeight; ++y) {
        uchar* line = field.scanLine(y);
        for (int x = 0; x < outWidth; ++x) {
            const double value = 127.5 + sums[size_t(y) * outWidth + x] * scale;
            line[x] = uchar(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return field;
}

}  // namespace tovira
