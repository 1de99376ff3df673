#include "ui/kit/Flags.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QSvgRenderer>
#include <QThreadPool>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tovira {

namespace {

Q_LOGGING_CATEGORY(lcFlags, "tovira.flags")

std::atomic<int> rasterCount{0};

bool isTwoLetterKey(const QString& key)
{
    const auto isAsciiLetter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    return key.size() == 2 && isAsciiLetter(key[0]) && isAsciiLetter(key[1]);
}

// A text key (an emoji or a label) as large text centred in a flag bitmap.
QImage rasterizeText(const QString& key)
{
    QFont font;
    font.setPixelSize(88);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(key);
    const qreal height = metrics.height();
    QImage image(flagBitmapSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF((flagBitmapSize.width() - width) / 2,
                             (flagBitmapSize.height() - height) / 2 + metrics.ascent()),
                     key);
    ++rasterCount;
    return image;
}

// The bitmaps made so far and the keys ever asked for. Touched on the UI thread
// only; the background work hands its result back there.
struct FlagImageCache {
    QHash<QString, QImage> images;
    QSet<QString> requested;
    // Everyone who asked while a key was being made.
    QHash<QString, QList<std::function<void()>>> waiting;
};

FlagImageCache& flagCache()
{
    static FlagImageCache cache;
    return cache;
}

void store(const QString& key, const QImage& image)
{
    auto& cache = flagCache();
    const auto callbacks = cache.waiting.take(key);
    if (image.isNull())
        return;
    cache.images.insert(key, image);
    for (const auto& onReady : callbacks)
        if (onReady)
            onReady();
}

void startMaking(const QString& key)
{
    const bool isCode = isTwoLetterKey(key);
    QThreadPool::globalInstance()->start([key, isCode] {
        const QImage image = isCode ? rasterizeFlag(key) : rasterizeText(key);
        // Back on the UI thread; the application object lives as long as the cache.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [key, image] { store(key, image); },
            Qt::QueuedConnection);
    });
}

}  // namespace

const QStringList& flagCodes()
{
    static const QStringList codes{u"HK"_s, u"JP"_s, u"KR"_s, u"SG"_s, u"MY"_s, u"TH"_s, u"VN"_s,
                                   u"PH"_s, u"ID"_s, u"IN"_s, u"AE"_s, u"TR"_s, u"US"_s, u"CA"_s,
                                   u"BR"_s, u"MX"_s, u"AR"_s, u"GB"_s, u"DE"_s, u"FR"_s, u"NL"_s,
                                   u"IT"_s, u"ES"_s, u"CH"_s, u"SE"_s, u"PL"_s, u"RU"_s, u"AU"_s,
                                   u"NZ"_s, u"AQ"_s, u"CN"_s};
    return codes;
}

std::optional<QString> flagAssetPath(const QString& code)
{
    QString upper = code.toUpper();
    if (upper == u"TW")
        upper = u"CN"_s;
    if (!flagCodes().contains(upper))
        return std::nullopt;
    return u"assets/flags/"_s + upper.toLower() + u".svg"_s;
}

QImage rasterizeFlag(const QString& code)
{
    const auto path = flagAssetPath(code);
    if (!path)
        return {};
    QFile file(u":/"_s + *path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFlags) << "flag picture missing:" << *path;
        return {};
    }
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid()) {
        qCWarning(lcFlags) << "flag picture unreadable:" << *path;
        return {};
    }
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QImage image(flagBitmapSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipRect(flagRect);
    renderer.render(&painter, flagRect);
    painter.end();
    ++rasterCount;
    return image;
}

QImage flagImage(const QString& key, std::function<void()> onReady)
{
    auto& cache = flagCache();
    if (const auto it = cache.images.constFind(key); it != cache.images.cend())
        return *it;
    if (key.isEmpty())
        return {};
    if (cache.requested.contains(key)) {
        // Still being made: this caller hears of it too. A failed key has no entry.
        if (onReady && cache.waiting.contains(key))
            cache.waiting[key].append(std::move(onReady));
        return {};
    }
    cache.requested.insert(key);
    cache.waiting[key].append(std::move(onReady));
    startMaking(key);
    return {};
}

int flagRasterCount()
{
    return rasterCount.load();
}

}  // namespace tovira
