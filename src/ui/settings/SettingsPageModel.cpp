/*
 * Backs the settings page by passing reads on to AppState, the current language and the backup
 * panel address, and by turning the user's changes into writes and toasts. The one value kept here
 * is the flag of a running update check. The three coroutines share one path: await the work, stop
 * quietly if the model was destroyed meanwhile, then show a toast and return its text. The
 * language and the backup address are applied first and stored second, so a failed store does not
 * undo the change for this run.
 */
#include "ui/settings/SettingsPageModel.h"

#include "app/AppState.h"
#include "app/Startup.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "panel/PanelAddresses.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ProtocolLabels.h"
#include "ui/settings/BackupPanelAddress.h"

namespace tovira {
namespace {

// Keys in the settings store. Under a changed key the value a user has already saved would no
// longer be the one written to.
const QString kBackupPanel = QStringLiteral("backup_panel");
const QString kAppLang = QStringLiteral("app_lang");

// The inverse of appLangName, found by trying each listed language. A new AppLang value has to
// join this list, or chooseLanguage will ignore its name. An unknown name such as "fr" gives
// nullopt.
std::optional<AppLang> appLangNamed(const QString& name)
{
    for (const AppLang lang : {AppLang::hans, AppLang::hant, AppLang::en}) {
        if (appLangName(lang) == name)
            return lang;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> updateCheckToast(UpdateCheckResult result)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // result added later.
    switch (result) {
        // A check that could not reach the manifest says the same as one that
        // found nothing newer: there is nothing the user can install now.
        case UpdateCheckResult::upToDate:
        case UpdateCheckResult::failed:
            return translate(QStringLiteral("已经是最新版本"));
        case UpdateCheckResult::offered:
        case UpdateCheckResult::busy:
            break;
    }
    return std::nullopt;
}

// Both titles carry a second language, so the row can be recognised by someone who cannot read the
// current one.
QString languageRowTitle()
{
    if (currentLanguage() == AppLang::en)
        return QStringLiteral("Language / 语言");
    return translate(QStringLiteral("语言")) + QStringLiteral(" / Language");
}

// These names are deliberately not passed through translate: they read the same whatever the
// current language. Any name other than "hant" and "en" falls through to simplified Chinese.
QString languageOwnName(const QString& name)
{
    if (name == QLatin1String("hant"))
        return QStringLiteral("繁體中文");
    if (name == QLatin1String("en"))
        return QStringLiteral("English");
    return QStringLiteral("简体中文");
}

SettingsPageModel::SettingsPageModel(QObject* parent)
    : SettingsPageModel(AppState::instance(), parent)
{
}

SettingsPageModel::SettingsPageModel(AppState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
    // Both sources feed the one changed signal, so a single emission makes QML read every property
    // bound to it again, translated texts included.
    connect(&m_state, &AppState::changed, this, &SettingsPageModel::changed);
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &SettingsPageModel::changed);
}

bool SettingsPageModel::malwareBlock() const
{
    return m_state.malwareBlock();
}

bool SettingsPageModel::adBlock() const
{
    return m_state.adBlock();
}

bool SettingsPageModel::autoConnect() const
{
    return m_state.autoConnect();
}

bool SettingsPageModel::autoReconnect() const
{
    return m_state.autoReconnect();
}

bool SettingsPageModel::showProtocolRow() const
{
    // With no transport or just one there is nothing to choose between, so the row appears from
    // two upwards.
    return m_state.availableTransports().size() > 1;
}

QString SettingsPageModel::protocolText() const
{
    return protocolLabel(m_state.protocolFilter());
}

QString SettingsPageModel::routeModeText() const
{
    // Any mode other than global reads as smart, the same split that pickRouteModeFromSettings
    // uses.
    return m_state.routeMode() == RouteMode::global ? translate(QStringLiteral("全局模式"))
                                                    : translate(QStringLiteral("智能模式"));
}

QString SettingsPageModel::backupAddress() const
{
    return backupPanelAddress();
}

QString SettingsPageModel::backupAddressText() const
{
    return backupPanelAddressLabel(backupPanelAddress());
}

QString SettingsPageModel::language() const
{
    return appLangName(currentLanguage());
}

QString SettingsPageModel::versionText() const
{
    // The literals are joined at compile time, so TOVIRA_VERSION must be a string literal: "1.2"
    // would give "v1.2".
    return QStringLiteral("v" TOVIRA_VERSION);
}

QString SettingsPageModel::aboutTitle() const
{
    return translate(QStringLiteral("关于{0}"), {productTitle()});
}

QString SettingsPageModel::productName() const
{
    return productTitle();
}

void SettingsPageModel::setAutoConnect(bool on)
{
    m_state.setAutoConnect(on);
}

void SettingsPageModel::setAutoReconnect(bool on)
{
    m_state.setAutoReconnect(on);
}

// An empty optional marks the filter the caller did not touch: setMalwareBlock(true) arrives here
// as (nullopt, true). An error text from the state and a thrown exception both end up in `error`,
// so they share one way out.
QCoro::Task<std::optional<QString>> SettingsPageModel::toggleFilterSetting(
    std::optional<bool> adBlock, std::optional<bool> malwareBlock)
{
    // The page can close while the save runs. The pointer lives in the coroutine's frame, so it
    // can still be tested when `this` is gone; until that test only locals may be used.
    QPointer<SettingsPageModel> self(this);
    std::optional<QString> error;
    try {
        error = co_await m_state.setFilterSettings(adBlock, malwareBlock);
    } catch (const std::exception&) {
        error = translate(QStringLiteral("设置保存失败，请重试"));
    }
    if (!self)
        co_return std::nullopt;
    std::optional<QString> toast = error;
    // An error takes precedence. Without one, the toast about reconnecting appears only while the
    // engine reports CONNECTED; when it does not, the switch changes silently.
    if (!toast && m_state.connectionEngine().status().state() == QLatin1String("CONNECTED"))
        toast = translate(QStringLiteral("已重新连接，设置已生效"));
    if (toast)
        showToast(*toast);
    co_return toast;
}

QCoro::Task<std::optional<QString>> SettingsPageModel::pickRouteModeFromSettings()
{
    // Fixed before the await, so the toast names the mode this call asked for even if the state's
    // mode changes in the meantime.
    const RouteMode chosen =
        m_state.routeMode() == RouteMode::global ? RouteMode::smart : RouteMode::global;
    QPointer<SettingsPageModel> self(this);
    std::optional<QString> error;
    try {
        error = co_await m_state.setRouteMode(chosen);
    } catch (const std::exception&) {
        error = translate(QStringLiteral("设置保存失败，请重试"));
    }
    if (!self)
        co_return std::nullopt;
    const QString toast = error ? *error
                          : chosen == RouteMode::global
                              ? translate(QStringLiteral("已切换到全局模式"))
                              : translate(QStringLiteral("已切换到智能模式"));
    showToast(toast);
    co_return toast;
}

// The result tells whether the address was accepted, not whether it was stored: a failed store
// still answers true and shows a toast.
bool SettingsPageModel::saveBackupPanel(const QString& typed)
{
    const auto address = normaliseBackupPanelAddress(typed);
    if (!address)
        return false;
    // The address serves this run even when it could not be stored; the toast
    // says it will not be there next time.
    m_state.useBackupPanelAddress(*address);
    if (!SettingsStore::instance().setText(kBackupPanel, *address))
        showToast(translate(QStringLiteral("设置保存失败，请重试")));
    return true;
}

void SettingsPageModel::chooseLanguage(const QString& name)
{
    // An unknown name or the language already in use ends here, so neither causes a write to the
    // store.
    const auto lang = appLangNamed(name);
    if (!lang || *lang == currentLanguage())
        return;
    setAppLanguage(*lang);
    // A language that could not be stored still applies until the program ends.
    SettingsStore::instance().setText(kAppLang, appLangName(*lang));
}

QCoro::Task<std::optional<QString>> SettingsPageModel::checkUpdateFromSettings()
{
    // A second call during a running check returns without a toast; the first call reports the
    // outcome. The flag is set before the await, which is what closes the gap between the two.
    if (m_checkingUpdate)
        co_return std::nullopt;
    m_checkingUpdate = true;
    emit checkingUpdateChanged();
    QPointer<SettingsPageModel> self(this);
    const UpdateCheckResult result = co_await checkForUpdateReporting(this);
    // Must come before the flag is cleared, since m_checkingUpdate belongs to the model that may
    // have gone.
    if (!self)
        co_return std::nullopt;
    m_checkingUpdate = false;
    emit checkingUpdateChanged();
    const auto toast = updateCheckToast(result);
    if (toast)
        showToast(*toast);
    co_return toast;
}

}  // namespace tovira
