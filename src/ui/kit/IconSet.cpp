/*
 * Turns a built-in table of SVG snippets into tinted square bitmaps and keeps them in a
 * process-wide cache. iconImage settles the name and looks in the cache; on a miss renderIcon
 * wraps the snippet in a full SVG document, paints it white and then colours it. Names are looked
 * up among the filled icons before the stroked ones, with "info" standing in for an unknown name.
 * The cache's mutex is held for lookup and insertion but not while rendering, so a slow rendering
 * does not block other threads.
 */
#include "ui/kit/IconSet.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tovira {

namespace {

// Both pointers refer to string literals, so an entry owns nothing. A body holds only inner
// elements; iconSvg adds the element around them.
struct IconEntry {
    const char16_t* name;
    const char16_t* body;
};

// Drawn filled in their colour.
constexpr IconEntry filledIcons[] = {
    {u"bolt", uR"(<path d="M13 2 4 14h7l-1 8 9-12h-7z"/>)"},
    {u"starFilled",
     uR"(<path d="m12 3 2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3 6.1-.9z"/>)"},
};

// Drawn as strokes.
constexpr IconEntry outlineIcons[] = {
    {u"home", uR"(<path d="M4 11 12 4l8 7v8a1 1 0 0 1-1 1h-4v-6H9v6H5a1 1 0 0 1-1-1z"/>)"},
    {u"globe",
     uR"(<circle cx="12" cy="12" r="9"/><path d="M3 12h18"/><path d="M12 3a14 14 0 0 1 0 18a14 14 0 0 1 0-18"/>)"},
    {u"gem", uR"(<path d="M6 3h12l3 6-9 12L3 9z"/><path d="M3 9h18"/><path d="m9 9 3 12 3-12"/>)"},
    {u"user", uR"(<circle cx="12" cy="8" r="4"/><path d="M4 21a8 8 0 0 1 16 0"/>)"},
    {u"headset",
     uR"(<path d="M4 13v-1a8 8 0 0 1 16 0v1"/><rect x="3" y="13" width="4" height="6" rx="1.5"/><rect x="17" y="13" width="4" height="6" rx="1.5"/><path d="M19 19c0 1.5-2 2.5-5 2.5"/>)"},
    {u"lockOpen",
     uR"(<rect x="4" y="11" width="16" height="10" rx="2.5"/><path d="M8 11V7a4 4 0 0 1 7.8-1.2"/>)"},
    {u"lock",
     uR"(<rect x="4" y="11" width="16" height="10" rx="2.5"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>)"},
    {u"power", uR"(<path d="M12 3v8"/><path d="M6.3 6.8a8 8 0 1 0 11.4 0"/>)"},
    {u"signal",
     uR"(<path d="M5 19v-3"/><path d="M10 19v-7"/><path d="M15 19V8"/><path d="M20 19V4"/>)"},
    {u"chevron", uR"(<path d="m9 6 6 6-6 6"/>)"},
    {u"back", uR"(<path d="m15 6-6 6 6 6"/>)"},
    {u"crown", uR"(<path d="M3 8l4 4 5-7 5 7 4-4-2 11H5z"/>)"},
    {u"search", uR"(<circle cx="11" cy="11" r="7"/><path d="m20 20-3.5-3.5"/>)"},
    {u"refresh", uR"(<path d="M21 12a9 9 0 1 1-3-6.7L21 8"/><path d="M21 3v5h-5"/>)"},
    {u"star",
     uR"(<path d="m12 3 2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3 6.1-.9z"/>)"},
    {u"check", uR"(<path d="m5 12 5 5 9-10"/>)"},
    {u"shield", uR"(<path d="M12 3 4 6v6c0 5 3.5 8 8 9 4.5-1 8-4 8-9V6z"/>)"},
    {u"receipt", uR"(<path d="M6 3h12v18l-3-2-3 2-3-2-3 2z"/><path d="M9 8h6M9 12h6"/>)"},
    {u"help",
     uR"(<circle cx="12" cy="12" r="9"/><path d="M9.5 9.5a2.5 2.5 0 0 1 4.8 1c0 1.7-2.3 2-2.3 3.5"/><path d="M12 17.5v.01"/>)"},
    {u"info", uR"(<circle cx="12" cy="12" r="9"/><path d="M12 11v6M12 7.5v.01"/>)"},
    {u"logout",
     uR"(<path d="M15 4h3a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2h-3"/><path d="M10 17l-5-5 5-5"/><path d="M5 12h11"/>)"},
    {u"mail", uR"(<rect x="3" y="5" width="18" height="14" rx="2.5"/><path d="m4 7 8 6 8-6"/>)"},
    {u"key",
     uR"(<rect x="4" y="11" width="16" height="10" rx="2.5"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/><path d="M12 15v2"/>)"},
    {u"gift",
     uR"(<rect x="3" y="8" width="18" height="13" rx="2"/><path d="M12 8v13M3 12h18"/><path d="M12 8c-2-4-6-4-6-1s4 1 6 1c2 0 6 2 6-1s-4-3-6 1"/>)"},
    {u"wave", uR"(<path d="M3 14c2.5-4 5-4 7.5 0s5 4 7.5 0 2.5-2 3-2"/>)"},
    {u"devices",
     uR"(<rect x="3" y="5" width="13" height="10" rx="1.5"/><path d="M7 19h5"/><rect x="17" y="9" width="4" height="10" rx="1"/>)"},
    {u"gauge",
     uR"(<path d="M3.5 17a8.5 8.5 0 1 1 17 0"/><path d="m12 17 4.2-5.2"/><circle cx="12" cy="17" r="1.3"/>)"},
    {u"down", uR"(<path d="M12 4v14"/><path d="m6 12 6 6 6-6"/>)"},
    {u"up", uR"(<path d="M12 20V6"/><path d="m6 12 6-6 6 6"/>)"},
    {u"external",
     uR"(<path d="M14 4h6v6"/><path d="M20 4 11 13"/><path d="M19 14v4a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h4"/>)"},
    {u"server",
     uR"(<rect x="4" y="4" width="16" height="7" rx="2"/><rect x="4" y="13" width="16" height="7" rx="2"/><path d="M8 7.5h.01M8 16.5h.01"/>)"},
    {u"activity", uR"(<path d="M3 12h4l3-7 4 14 3-7h4"/>)"},
    {u"wallet",
     uR"(<rect x="3" y="6" width="18" height="14" rx="2.5"/><path d="M3 10h18"/><path d="M16 15h2"/>)"},
    {u"copy",
     uR"(<rect x="8" y="8" width="12" height="12" rx="2.5"/><path d="M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"/>)"},
    {u"share",
     uR"(<circle cx="18" cy="5" r="2.5"/><circle cx="6" cy="12" r="2.5"/><circle cx="18" cy="19" r="2.5"/><path d="m8.2 10.8 7.6-4.4M8.2 13.2l7.6 4.4"/>)"},
    {u"android",
     uR"(<path d="M6 10.5h12V17a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2z"/><path d="M6 9.5a6 6 0 0 1 12 0"/><path d="m8 4 1.6 2.4M16 4l-1.6 2.4"/><path d="M10 7.6h.01M14 7.6h.01"/><path d="M9 19v2M15 19v2"/>)"},
    {u"apple",
     uR"(<path d="M15.6 3c.1 1.1-.3 2.2-1 3-.7.8-1.8 1.4-2.8 1.3-.1-1 .4-2.1 1-2.8.7-.8 1.9-1.4 2.8-1.5z"/><path d="M12 8.6c-.8 0-2-.9-3.4-.9C6.4 7.7 4.5 9.6 4.5 13c0 3.5 2.4 7.5 4.3 7.5.9 0 1.6-.6 3-.6s1.9.6 3 .6c1.9 0 3.6-3.1 4.1-4.5-1.7-.8-2.6-2.3-2.6-4 0-1.5.8-2.8 2-3.5-.8-1.1-2.1-1.8-3.3-1.8-1.4 0-2.4.9-3 .9z"/>)"},
    {u"monitor",
     uR"(<rect x="3" y="4" width="18" height="12" rx="2"/><path d="M8 20h8M12 16v4"/>)"},
    {u"users",
     uR"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/><path d="M16 4.6a3.5 3.5 0 0 1 0 6.8M18.5 20a6.5 6.5 0 0 0-2.6-5.2"/>)"},
    {u"calendar",
     uR"(<rect x="3.5" y="5" width="17" height="15" rx="2.5"/><path d="M3.5 10h17M8 3v4M16 3v4"/>)"},
    {u"trophy",
     uR"(<path d="M8 4h8v5a4 4 0 0 1-8 0z"/><path d="M8 6H5a3 3 0 0 0 3 4M16 6h3a3 3 0 0 1-3 4"/><path d="M12 13v4M9 20h6M10 17h4"/>)"},
    {u"clock", uR"(<circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/>)"},
};

// Compares exactly, case included, so "Home" does not find "home". Gives a pointer into the table,
// or null when nothing matches.
const IconEntry* findIcon(const IconEntry* begin, const IconEntry* end, const QString& name)
{
    for (auto* entry = begin; entry != end; ++entry) {
        if (name == QStringView(entry->name))
            return entry;
    }
    return nullptr;
}

const IconEntry* findFilled(const QString& name)
{
    return findIcon(std::begin(filledIcons), std::end(filledIcons), name);
}

const IconEntry* findOutline(const QString& name)
{
    return findIcon(std::begin(outlineIcons), std::end(outlineIcons), name);
}

// The stroke width always shows a fraction: 2 → "2.0", 1.8 → "1.8".
QString decimalWithFraction(double value)
{
    // 'g' drops trailing zeros, so 2 comes out as "2" and gets the suffix below. A form with an
    // exponent, such as "1e-05", is left alone, since ".0" after it would not make a number.
    QString text = QString::number(value, 'g', 10);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0";
    return text;
}

// Holds what can change the pixels. The width is compared exactly, so 2 and 2.001 are two entries;
// filled icons, which have no stroke, still get one entry per width.
struct IconKey {
    QString name;
    int pixelSize;
    QRgb color;
    double strokeWidth;
    bool operator==(const IconKey&) const = default;
};

size_t qHash(const IconKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.pixelSize, key.color, key.strokeWidth);
}

// Bounded by bytes so that an animated colour cannot grow it without end.
constexpr int cacheBytes = 8 * 1024 * 1024;

// The mutex guards lookups too, because QCache::object changes the order in which entries are
// evicted.
struct IconCache {
    QMutex mutex;
    QCache<IconKey, QImage> images{cacheBytes};
};

// Made on first use; C++ guards the initialisation of a local static, so two threads may race to
// the first call.
IconCache& iconCache()
{
    static IconCache cache;
    return cache;
}

// Atomic because renderIcon runs outside the cache mutex.
std::atomic<int> renderCount{0};

// Renders the icon in white and then tints it, so that a colour's alpha applies
// evenly to overlapping strokes.
QImage renderIcon(const QString& name, int pixelSize, const QColor& color, double strokeWidth)
{
    const IconShape shape = iconShape(name);
    QString svg = iconSvg(shape.body, strokeWidth, shape.filled);
    // White is opaque, so the painted alpha is just the coverage of the shape, which is all the
    // tint below keeps.
    svg.replace(u"currentColor"_s, u"#ffffff"_s);
    QSvgRenderer renderer(svg.toUtf8());
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show through wherever the icon leaves a
    // gap.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales the 24-unit grid to the bitmap: at 48 pixels a stroke of 1.8 becomes 3.6 pixels wide.
    renderer.render(&painter, QRectF(0, 0, pixelSize, pixelSize));
    // SourceIn replaces the colour and multiplies its alpha by the alpha already there. With a
    // half-transparent colour, two crossing strokes end at 50% everywhere, where painting them
    // directly would give 75% at the crossing.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    ++renderCount;
    // A painted picture keeps its paint engine, which weighs more than a
    // small icon: the cache keeps a copy without it.
    return image.copy();
}

}  // namespace

IconShape iconShape(const QString& name)
{
    if (const auto* entry = findFilled(name))
        return {QString::fromUtf16(entry->body), true};
    if (const auto* entry = findOutline(name))
        return {QString::fromUtf16(entry->body), false};
    // Dereferenced without a check, so "info" must stay in the outline table. iconImage names the
    // same fallback for its key; change the two together.
    return {QString::fromUtf16(findOutline(u"info"_s)->body), false};
}

bool isKnownIcon(const QString& name)
{
    return findFilled(name) || findOutline(name);
}

QStringList iconNames()
{
    QStringList names;
    for (const auto& entry : filledIcons) names << QString::fromUtf16(entry.name);
    for (const auto& entry : outlineIcons) names << QString::fromUtf16(entry.name);
    return names;
}

// The body goes in unescaped, so it must be well-formed SVG. The result still says currentColor,
// for the fill or the stroke; renderIcon swaps in white.
QString iconSvg(const QString& body, double strokeWidth, bool filled)
{
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\""_s +
           (filled ? u"currentColor"_s : u"none"_s) + u"\" stroke=\""_s +
           (filled ? u"none"_s : u"currentColor"_s) + u"\" stroke-width=\""_s +
           decimalWithFraction(strokeWidth) +
           u"\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"_s + body + u"</svg>"_s;
}

QImage iconImage(const QString& name, int pixelSize, const QColor& color, double strokeWidth)
{
    if (pixelSize <= 0)
        return {};
    // Unknown names share the fallback's entries.
    const IconKey key{isKnownIcon(name) ? name : u"info"_s, pixelSize, color.rgba(), strokeWidth};
    auto& cache = iconCache();
    {
        QMutexLocker lock(&cache.mutex);
        // The cache owns this image and a later insert may delete it, so it is copied out under
        // the lock. The copy shares its pixels and costs little.
        if (const QImage* cached = cache.images.object(key))
            return *cached;
    }
    // Two threads missing the same key may both render it; the second insert then replaces the
    // first with an equal picture, and iconRenderCount rises by two.
    QImage image = renderIcon(key.name, pixelSize, color, strokeWidth);
    QMutexLocker lock(&cache.mutex);
    // The cache takes ownership and drops at once an image that costs more than the whole limit.
    // At 4 bytes a pixel, 1448 square takes 8,386,816 of 8,388,608 bytes and fits; 1449 square
    // does not. The returned image stays valid either way, as it holds its own reference to the
    // pixels.
    cache.images.insert(key, new QImage(image), int(image.sizeInBytes()));
    return image;
}

int iconRenderCount()
{
    return renderCount.load();
}

}  // namespace tovira
