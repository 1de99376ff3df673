/*
 * Downloads the version manifest from the panel, decides whether it names a newer build and hands
 * the resulting offer to a registered presenter. Data runs from fetchUpdateManifest through
 * decideUpdateOffer to presentOffer. checkForUpdate and checkForUpdateReporting guard that path
 * with one process-wide state, and maybeCheckForUpdate puts a minimum interval in front of the
 * former. The presenter has to be set before an offer is ready, or the offer is dropped. Fetch and
 * dialog failures end here as empty results, so no exception from them reaches the code that
 * clears the busy flag.
 */
#include "panel/UpdateCheck.h"

#include "app/base/Clock.h"
#include "app/base/DemoMode.h"
#include "app/base/QuietFailure.h"
#include "app/base/WebAddress.h"
#include "panel/PanelClient.h"

#include <QUrl>

#include <cmath>
#include <limits>

namespace tovira {
namespace {

using namespace std::chrono_literals;

constexpr auto kManifestTimeout = 8s;
// Measured from the start of the last check: a resume after 599,999 ms is skipped, one after
// 600,000 ms checks again.
constexpr qint64 kResumeCheckIntervalMs = 600'000;

struct UpdateCheckState {
    bool busy = false;
    std::optional<QDateTime> lastStartedAt;
    UpdateOfferPresenter presenter;
};

// Built on first use and kept until the process ends, so a reference to it stays valid across a
// co_await.
UpdateCheckState& state()
{
    static UpdateCheckState instance;
    return instance;
}

// A manifest field that must be a number when present; missing counts as 0.
std::optional<double> wholeNumber(const QJsonValue& value)
{
    // With 0 for a missing field, an absent `build` is never newer and an absent `min_build` never
    // forces an update.
    if (value.isUndefined() || value.isNull())
        return 0.0;
    if (!value.isDouble())
        return std::nullopt;
    // Drops the fraction: 200011.9 counts as 200011 and is not newer than build 200011.
    return std::trunc(value.toDouble());
}

// A manifest field that must be a text when present.
std::optional<QString> text(const QJsonValue& value, const QString& fallback)
{
    if (value.isUndefined() || value.isNull())
        return fallback;
    // A wrong kind is kept apart from a missing field: it makes decideUpdateOffer give up the
    // whole offer instead of using the fallback.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

}  // namespace

std::optional<UpdateOffer> decideUpdateOffer(const QJsonObject& manifest, const QString& panelBase)
{
    const auto build = wholeNumber(manifest.value(QLatin1String("build")));
    // Decided before the other fields are read, so a wrong kind in those matters only when the
    // build is newer.
    if (!build || *build <= double(kProgramBuild))
        return std::nullopt;
    const QString defaultDownload = panelBase + QStringLiteral("/app/#download");
    const auto download = text(manifest.value(QLatin1String("win")), defaultDownload);
    const auto notes = text(manifest.value(QLatin1String("notes")), QString());
    const auto minBuild = wholeNumber(manifest.value(QLatin1String("min_build")));
    if (!download || !notes || !minBuild)
        return std::nullopt;
    UpdateOffer offer;
    offer.manifest = manifest;
    // Converting a double beyond the qint64 range is undefined, so values from 9.2e18, just below
    // 2^63, saturate. The low end needs no check because the build already exceeds kProgramBuild.
    offer.build = *build >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(*build);
    // A text that is no web address costs only the custom link; the offer stands with the panel's
    // own download page.
    offer.downloadUrl = isWebAddress(*download) ? *download : defaultDownload;
    offer.notes = *notes;
    // Only a JSON true forces, not 1 or "true". A `min_build` of 200012 also forces while the
    // program is build 200011; 200011 does not.
    offer.forced = manifest.value(QLatin1String("force")) == QJsonValue(true) ||
                   *minBuild > double(kProgramBuild);
    return offer;
}

QCoro::Task<std::optional<QJsonObject>> fetchUpdateManifest(QString panelBase)
{
    try {
        static constexpr HttpLimits kLimits{kSmallAnswerLimit, kManifestTimeout, kRedirectLimit};
        const QUrl address(panelBase + QStringLiteral("/app/desktop/version.json"));
        // Named first: GCC 12 destroys braced temporaries in a co_await twice.
        HttpHeaders noHeaders;
        const HttpResponse response =
            co_await sendHttpRequest(HttpMethod::get, address, std::move(noHeaders), kLimits);
        if (response.status != 200)
            co_return std::nullopt;
        const QJsonValue manifest = parseJsonBody(response.body);
        if (!manifest.isObject())
            co_return std::nullopt;
        co_return manifest.toObject();
    } catch (...) {
        ignoreQuietFailure(QuietFailure::updateCheck);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<UpdateOffer>> fetchUpdateOffer()
{
    if (isDemoMode())
        co_return std::nullopt;
    // Read once, so the manifest and the default download address belong to the same panel even if
    // the current base changes during the download.
    const QString base = currentPanelBase();
    const auto manifest = co_await fetchUpdateManifest(base);
    if (!manifest)
        co_return std::nullopt;
    co_return decideUpdateOffer(*manifest, base);
}

void setUpdateOfferPresenter(UpdateOfferPresenter presenter)
{
    state().presenter = std::move(presenter);
}

namespace {

// Shows the offer and waits for its dialog, unless the view it was asked for
// has gone; a view that was null from the start counts as always shown.
QCoro::Task<> presentOffer(const UpdateOffer& offer, bool boundToView, QPointer<QObject> view)
{
    // A null QPointer alone cannot tell a destroyed view from one that was never given;
    // boundToView carries that difference.
    if ((boundToView && view.isNull()) || !state().presenter)
        co_return;
    try {
        // A copy: the presenter may be replaced while its dialog is open.
        const UpdateOfferPresenter presenter = state().presenter;
        co_await presenter(offer);
    } catch (...) {
        ignoreQuietFailure(QuietFailure::updateCheck);
    }
}

}  // namespace

QCoro::Task<> fetchAndOfferUpdate(QPointer<QObject> view)
{
    // Must be taken before the first co_await, while a null view still means that none was passed.
    const bool boundToView = !view.isNull();
    const std::optional<UpdateOffer> offer = co_await fetchUpdateOffer();
    if (offer)
        co_await presentOffer(*offer, boundToView, view);
}

QCoro::Task<> checkForUpdateNow(QPointer<QObject> view)
{
    co_await fetchAndOfferUpdate(view);
}

QCoro::Task<> checkForUpdate(QPointer<QObject> view)
{
    UpdateCheckState& check = state();
    if (isDemoMode() || check.busy)
        co_return;
    // Nothing suspends between the test above and this line, so a second call cannot slip in
    // between them.
    check.busy = true;
    // The start is recorded, so a failed check also counts towards the resume interval.
    check.lastStartedAt = Clock::instance().now();
    co_await checkForUpdateNow(view);
    check.busy = false;
}

QCoro::Task<UpdateCheckResult> checkForUpdateReporting(QPointer<QObject> view)
{
    UpdateCheckState& check = state();
    if (isDemoMode())
        co_return UpdateCheckResult::upToDate;
    if (check.busy)
        co_return UpdateCheckResult::busy;
    check.busy = true;
    check.lastStartedAt = Clock::instance().now();
    const bool boundToView = !view.isNull();
    const QString base = currentPanelBase();
    const auto manifest = co_await fetchUpdateManifest(base);
    UpdateCheckResult result = UpdateCheckResult::failed;
    std::optional<UpdateOffer> offer;
    if (manifest) {
        // decideUpdateOffer returns none both for an old build and for a bad field, so the build
        // is read again to tell them apart. Build 200011 gives upToDate; build 200012 with a
        // number in `notes` stays failed.
        const auto build = wholeNumber(manifest->value(QLatin1String("build")));
        offer = decideUpdateOffer(*manifest, base);
        if (offer)
            result = UpdateCheckResult::offered;
        else if (build && *build <= double(kProgramBuild))
            result = UpdateCheckResult::upToDate;
    }
    if (offer)
        co_await presentOffer(*offer, boundToView, view);
    // Cleared only after the dialog has closed, which keeps a second check from opening another
    // one on top.
    check.busy = false;
    co_return result;
}

QCoro::Task<> maybeCheckForUpdate(QPointer<QObject> view)
{
    const auto& last = state().lastStartedAt;
    if (last && last->msecsTo(Clock::instance().now()) < kResumeCheckIntervalMs)
        co_return;
    co_await checkForUpdate(view);
}

bool updateCheckBusy()
{
    return state().busy;
}

std::optional<QDateTime> lastUpdateCheckAt()
{
    return state().lastStartedAt;
}

void resetUpdateCheckState()
{
    // The presenter stays registered; only the guard and the start time are cleared.
    state().busy = false;
    state().lastStartedAt.reset();
}

}  // namespace tovira
