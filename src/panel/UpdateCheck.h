#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tovira {

// The program's own build number, compared with the version manifest's.
inline constexpr qint64 kProgramBuild = 200011;

// A newer build the version manifest offers, as the update dialog shows it.
struct UpdateOffer {
    QJsonObject manifest;  // the dialog reads `version` from it
    qint64 build = 0;
    QString downloadUrl;
    QString notes;
    bool forced = false;
};

// The offer a manifest makes, or none when it names no newer build or a field
// has the wrong kind. `panelBase` gives the default download address.
std::optional<UpdateOffer> decideUpdateOffer(const QJsonObject& manifest, const QString& panelBase);

// The manifest object at `panelBase` (8 s, no API headers, no failover); none
// when the answer is not 200 or not a JSON object, or on any transport failure.
QCoro::Task<std::optional<QJsonObject>> fetchUpdateManifest(QString panelBase);

// Loads the manifest of the current panel base and decides. None in demo mode
// and on any failure.
QCoro::Task<std::optional<UpdateOffer>> fetchUpdateOffer();

// Shows the update dialog for an offer and completes when it closes. The
// dialog installs it; without one an offer is decided but not shown.
using UpdateOfferPresenter = std::function<QCoro::Task<>(UpdateOffer offer)>;
void setUpdateOfferPresenter(UpdateOfferPresenter presenter);

// The check proper: fetch, decide and, while `view` is still alive (a null view
// counts as always shown), present the offer and wait for the dialog. Never
// fails.
QCoro::Task<> fetchAndOfferUpdate(QPointer<QObject> view);

// fetchAndOfferUpdate without the single-flight guard.
QCoro::Task<> checkForUpdateNow(QPointer<QObject> view);

// The entry of every caller: nothing in demo mode or while a check (with its
// dialog) runs; records when it started.
QCoro::Task<> checkForUpdate(QPointer<QObject> view = {});

// How a reported check ended: no manifest (or one with fields of the wrong
// kind), no newer build, an offer shown, or another check already running.
enum class UpdateCheckResult { failed, upToDate, offered, busy };

// The same check for a caller that tells the user how it ended (the settings
// page): one fetch of the manifest, the offer decideUpdateOffer gives, the
// guard of checkForUpdate. Demo mode has nothing newer.
QCoro::Task<UpdateCheckResult> checkForUpdateReporting(QPointer<QObject> view = {});

// The entry on resume: nothing when a check started less than 600 s ago.
QCoro::Task<> maybeCheckForUpdate(QPointer<QObject> view = {});

// Process-wide guard state.
bool updateCheckBusy();
std::optional<QDateTime> lastUpdateCheckAt();
// Forgets the last check (tests).
void resetUpdateCheckState();

}  // namespace tovira
