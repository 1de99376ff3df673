/*
 * Keeps the state behind the rewards page. Invitation and rewards data load as two independent
 * parts, and rebuild() folds them with the busy flags and the stored coupon into one view value
 * and three list models. What the view shows is changed in the members first and reaches it
 * through rebuild(), which emits viewChanged only for a different view. Check-in, transfer and
 * redemption each pass beginBusy and then run their steps under runBusy, which reports a failure
 * and clears the flag. The page may be destroyed while a coroutine waits, so a QPointer is tested
 * before members are touched again.
 */
#include "ui/rewards/RewardsPageState.h"

#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "panel/PanelError.h"
#include "panel/RewardsService.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetOpeners.h"
#include "ui/rewards/InviteViews.h"
#include "ui/rewards/RewardsFormat.h"

#include <exception>

namespace tovira {
namespace {

// A panel without the service's own check-in endpoint answers 404 there: it
// offers no check-in, which is no failure to show.
bool isAbsentEndpoint(const std::exception_ptr& failure)
{
    // An exception_ptr can't be inspected directly; rethrowing it is the way to get at the type
    // and status.
    try {
        std::rethrow_exception(failure);
    } catch (const PanelError& error) {
        return error.status == 404;
    } catch (...) {
        return false;
    }
}

// The answer of a request, or its failure.
template <typename T>
struct Outcome {
    // Stays empty on failure, and loadRewards relies on that to clear the old rewards.
    std::optional<T> value;
    std::exception_ptr failure;
};

// Turns a thrown failure into a plain value, so that a loader can first check whether it is still
// alive and current, and only then look at success or failure.
template <typename T>
QCoro::Task<Outcome<T>> outcomeOf(QCoro::Task<T> request)
{
    try {
        T value = co_await std::move(request);
        co_return Outcome<T>{std::move(value), nullptr};
    } catch (...) {
        co_return Outcome<T>{std::nullopt, std::current_exception()};
    }
}

// A part that failed, or reloads after a failure, holds its place with its
// text and retry ("checkinFailure", "inviteFailure").
QStringList shownSections(const RewardsPageView& view)
{
    QStringList sections;
    if (view.hasRewards)
        sections.append(QStringLiteral("summary"));
    if (view.checkin.shown)
        sections.append(QStringLiteral("checkin"));
    // After an absent endpoint the error text is empty, so neither the check-in card nor a failure
    // takes up space.
    if (!view.hasRewards && !view.rewardsErrorText.isEmpty())
        sections.append(QStringLiteral("checkinFailure"));
    sections << QStringLiteral("shortcuts") << QStringLiteral("inviteHeader");
    // With no invitation data yet, the failure section is listed during the first load too;
    // view.starting tells that time apart.
    if (view.hasInvite)
        sections << QStringLiteral("inviteCode") << QStringLiteral("inviteStats");
    else
        sections << QStringLiteral("inviteFailure");
    if (view.hasRewards)
        sections.append(QStringLiteral("commission"));
    sections << QStringLiteral("redeemHeader") << QStringLiteral("redeem");
    if (view.hasInvite)
        sections << QStringLiteral("shareHeader") << QStringLiteral("shareAddresses")
                 << QStringLiteral("friendsHeader") << QStringLiteral("friends");
    return sections;
}

void fillInviteView(RewardsPageView& view, const InviteInfo& info)
{
    view.inviteSubtitle =
        info.perInviteDays >= 1
            ? translate(QStringLiteral("每邀请 1 人送 {0} 天"), {info.perInviteDays})
            : translate(QStringLiteral("好友付费你拿返佣"));
    view.inviteCodeText = info.code.isEmpty() ? QStringLiteral("--") : info.code;
    view.inviteCodeUsable = !info.code.isEmpty();
    view.invitedCountText = translate(QStringLiteral("{0} 人"), {info.count});
    view.earnedDaysText = translate(QStringLiteral("{0} 天"), {computeEarnedInviteDays(info)});
    // When every milestone is reached there is no next one, and the milestone fields stay at their
    // defaults.
    if (const auto next = findNextMilestone(info)) {
        view.hasMilestone = true;
        view.milestoneText = translate(QStringLiteral("累计邀请 {0} 人，额外再送 {1} 天"),
                                       {next->count, next->days});
        view.milestoneCountText = QStringLiteral("%1/%2").arg(info.count).arg(next->count);
        view.milestoneProgress = milestoneProgress(info.count, *next);
    }
    view.friendsSubtitle = translate(QStringLiteral("共 {0} 人"), {info.count});
    view.hasInvitees = !info.invitees.isEmpty();
    view.friendsEmptyText = invitedFriendsEmptyText(info.count);
}

void fillRewardsView(RewardsPageView& view, const RewardsInfo& rewards, qint64 rate)
{
    view.monthText = formatMegabytesWithUnit(rewards.monthMb);
    view.balanceText = formatYuan(rewards.balance);
    view.commissionRateText =
        rate > 0 ? translate(QStringLiteral("好友每次付款，你得 {0}%"), {rate}) : QString();
    view.commissionTotalText = formatYuan(rewards.total);
    view.paidFriends = rewards.paidFriends;
}

}  // namespace

RewardsPageState::RewardsPageState(QObject* parent) : RewardsPageState(AppState::instance(), parent)
{
}

// The role lists given to the models fix the order in which rebuildLists must append its values;
// change both together.
RewardsPageState::RewardsPageState(AppState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_dayTiles(new RewardsListModel(
          {"day", "dayLabel", "amountText", "markText", "markColor", "amountColor", "fillColor",
           "borderColor", "borderWidth", "done", "today", "bigPrize"},
          this))
    , m_shareAddresses(new RewardsListModel({"icon", "color", "title", "address", "divider"}, this))
    , m_invitees(new RewardsListModel({"initial", "email", "date"}, this))
{
    connect(&m_state, &AppState::changed, this, &RewardsPageState::rebuild);
    // The view holds its texts translated; a new language builds it again.
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &RewardsPageState::rebuild);
    rebuild();
}

RewardsPageState::~RewardsPageState() = default;

// The guard keeps a second call from connecting mainTabChanged again, which would run
// reloadRewardsOnTab twice for each tab change.
void RewardsPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_state, &AppState::mainTabChanged, this, &RewardsPageState::reloadRewardsOnTab);
    loadRewardsPage();
}

void RewardsPageState::reloadRewardsOnTab()
{
    // Loads only on arrival at the rewards tab and only when both parts are idle, so a visit
    // during a load starts no second one.
    if (m_state.mainTab() == MainTab::Rewards && !m_invitePart.loading && !m_rewardsPart.loading)
        loadRewardsPage();
}

void RewardsPageState::setRedeemText(const QString& text)
{
    if (text == m_redeemText)
        return;
    m_redeemText = text;
    emit redeemTextChanged();
}

QStringList RewardsPageState::inviteRules() const
{
    // The member hides the free function of the same name, hence the qualified call.
    return m_inviteInfo ? tovira::inviteRules(*m_inviteInfo) : QStringList();
}

QPointer<QObject> RewardsPageState::page()
{
    return parent() ? parent() : this;
}

void RewardsPageState::rebuild()
{
    RewardsPageView view;
    view.inviteLoading = m_invitePart.loading;
    view.rewardsLoading = m_rewardsPart.loading;
    view.loading = view.inviteLoading || view.rewardsLoading;
    // True until either part has ended its latest load for the first time, with success or
    // failure; later reloads don't set it again.
    view.starting = !m_settled;
    view.hasInvite = m_inviteInfo.has_value();
    view.hasRewards = m_rewards.has_value();
    // The panel's own words arrive untranslated.
    view.inviteErrorText =
        translateServerMessage(m_inviteError.value_or(translate(QStringLiteral("加载失败"))));
    view.rewardsErrorText = translateServerMessage(m_rewardsError.value_or(QString()));
    view.checkingIn = m_checkingIn;
    view.transferring = m_transferring;
    view.redeeming = m_redeeming;
    view.checkin = checkinCardView(m_rewards, m_checkingIn);
    // Must follow the lines above: shownSections reads hasInvite, hasRewards, rewardsErrorText and
    // checkin from the view.
    view.sections = shownSections(view);
    if (m_inviteInfo)
        fillInviteView(view, *m_inviteInfo);
    // The commission rate comes with the invitation data, not the rewards; until that has arrived,
    // 0 leaves the rate text empty.
    if (m_rewards)
        fillRewardsView(view, *m_rewards, m_inviteInfo ? m_inviteInfo->commissionRate : 0);
    const QString coupon = m_state.couponCode().value_or(QString());
    if (!coupon.isEmpty())
        view.savedCouponText =
            translate(QStringLiteral("已保存优惠码 {0}，购买套餐时自动使用"), {coupon});

    // Runs before the comparison because a changed invitee may leave the view itself equal, and
    // the early return would then leave the old rows in the model.
    rebuildLists(view.checkin);
    if (view == m_view)
        return;
    m_view = std::move(view);
    emit viewChanged();
}

void RewardsPageState::rebuildLists(const CheckinCardView& checkin)
{
    QList<KeyedListModel::Row> tiles;
    for (const CheckinDayTile& tile : checkin.tiles) {
        tiles.append({QString::number(tile.day),
                      {tile.day, tile.dayLabel(), tile.amountText(), tile.markText(),
                       tile.markColor(), tile.amountColor(), tile.fillColor(), tile.borderColor(),
                       tile.borderWidth(), tile.done, tile.today, tile.bigPrize}});
    }
    m_dayTiles->setRows(std::move(tiles));

    QList<KeyedListModel::Row> addresses;
    QList<KeyedListModel::Row> invitees;
    // Without invitation data both lists stay empty, and setting them below clears the models.
    if (m_inviteInfo) {
        for (const ShareAddress& row : tovira::shareAddresses(*m_inviteInfo))
            addresses.append(
                {row.icon, {row.icon, row.color, row.title, row.address, row.divider}});
        for (qsizetype i = 0; i < m_inviteInfo->invitees.size(); ++i) {
            const InvitedFriend& invitee = m_inviteInfo->invitees[i];
            // The position is the key, so two invitees with the same e-mail still get different
            // keys.
            invitees.append({QString::number(i),
                             {inviteeInitial(invitee.email), invitee.email,
                              formatShortDate(invitee.createdAt)}});
        }
    }
    m_shareAddresses->setRows(std::move(addresses));
    m_invitees->setRows(std::move(invitees));
}

// ---- Loading -----------------------------------------------------------------

QCoro::Task<> RewardsPageState::loadRewardsPage()
{
    // Both parts run at once and each fails on its own.
    auto rewardsTask = loadRewards();
    // A QCoro task starts when it is called, so the rewards request is already under way here.
    // Nothing after this await touches the object, which may be gone by then.
    co_await loadInvite();
    co_await std::move(rewardsTask);
}

// Marks the part as loading and gives the load its number. A newer load raises the serial, which
// makes the older one stale.
quint64 RewardsPageState::beginLoad(LoadPart& part)
{
    part.loading = true;
    rebuild();
    return ++part.serial;
}

// Accepts only the latest load's answer: if load 2 starts while load 1 waits, load 1 finds serial
// 2, returns false and leaves the loading flag to load 2.
bool RewardsPageState::endLoad(LoadPart& part, quint64 serial)
{
    if (serial != part.serial)
        return false;
    part.loading = false;
    m_settled = true;
    return true;
}

QCoro::Task<> RewardsPageState::loadInvite()
{
    const QPointer<RewardsPageState> self(this);
    const quint64 serial = beginLoad(m_invitePart);
    Outcome<InviteInfo> outcome = co_await outcomeOf(fetchInviteInfo());
    // The order matters: endLoad and m_invitePart may be used only once self is known to be alive.
    if (!self || !endLoad(m_invitePart, serial))
        co_return;
    // A failure keeps the invitation data shown before.
    if (outcome.failure) {
        m_inviteError = userFailureText(outcome.failure, translate(QStringLiteral("加载失败")));
    } else {
        m_inviteInfo = std::move(outcome.value);
        m_inviteError.reset();
    }
    rebuild();
}

QCoro::Task<> RewardsPageState::loadRewards()
{
    const QPointer<RewardsPageState> self(this);
    const quint64 serial = beginLoad(m_rewardsPart);
    Outcome<RewardsInfo> outcome = co_await outcomeOf(fetchRewards());
    if (!self || !endLoad(m_rewardsPart, serial))
        co_return;
    // The cards come and go with the latest answer.
    m_rewards = std::move(outcome.value);
    // Unlike a failed invitation load, a failed rewards load has already emptied the data above.
    // The error is then set only for a real failure, so a 404 leaves both data and error empty.
    m_rewardsError.reset();
    if (outcome.failure && !isAbsentEndpoint(outcome.failure))
        m_rewardsError = userFailureText(outcome.failure, translate(QStringLiteral("加载失败")));
    rebuild();
}

// Completes only when both parts have answered. A rewards failure needs no toast, since it has its
// own section.
QCoro::Task<> RewardsPageState::refreshFromPull()
{
    const QPointer<RewardsPageState> self(this);
    co_await loadRewardsPage();
    // Where the invitation sections stand, their failure text is not drawn.
    if (self && m_inviteError && m_inviteInfo)
        showToast(*m_inviteError);
}

// ---- Actions -------------------------------------------------------------------

QCoro::Task<> RewardsPageState::runBusy(bool RewardsPageState::*busy, QCoro::Task<> steps)
{
    const QPointer<RewardsPageState> self(this);
    std::exception_ptr failure;
    // The steps began running when the caller created them; this await collects their result. The
    // failure is kept until after the catch, so a destroyed page neither shows a toast nor writes
    // its flag.
    try {
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showToast(userFailureText(failure));
    this->*busy = false;
    rebuild();
}

// Returns false while the same action runs, so a double press sends one request. It must come
// before the steps are created, because creating them already starts the request.
bool RewardsPageState::beginBusy(bool RewardsPageState::*busy)
{
    if (this->*busy)
        return false;
    this->*busy = true;
    rebuild();
    return true;
}

QCoro::Task<> RewardsPageState::submitCheckIn()
{
    // A desktop has no haptics to request.
    if (beginBusy(&RewardsPageState::m_checkingIn))
        co_await runBusy(&RewardsPageState::m_checkingIn, checkInSteps());
}

// A failure of the request leaves through the exception that runBusy catches, so the success toast
// is skipped.
QCoro::Task<> RewardsPageState::checkInSteps()
{
    const QPointer<RewardsPageState> self(this);
    const qint64 megabytes = co_await tovira::checkIn();
    if (!self)
        co_return;
    showToast(translate(QStringLiteral("签到成功，流量 +{0} MB 已到账"), {megabytes}));
    // Awaited, so the busy flag holds until the reload ends and the button isn't offered again on
    // the old answer.
    co_await loadRewardsPage();
    if (self)
        m_state.refreshAccount();
}

void RewardsPageState::requestTransfer()
{
    const qint64 amount = m_rewards ? m_rewards->balance : 0;
    // Missing rewards data counts as a balance of 0 and ends here too.
    if (amount < 1) {
        showToast(translate(QStringLiteral("暂时没有可转的佣金")));
        return;
    }
    // Remembers the amount named in the question, so a reload that changes the balance before the
    // answer doesn't change what is transferred. A balance of 1250 asks about ¥12.50 and sends
    // 1250.
    m_pendingTransfer = amount;
    emit transferConfirmRequested(
        translate(QStringLiteral("把 ¥{0} 佣金转入账户余额？余额可以直接购买套餐。"),
                  {formatCentsAmount(amount)}));
}

void RewardsPageState::confirmTransfer()
{
    if (m_transferring || !m_pendingTransfer)
        return;
    const qint64 amount = *m_pendingTransfer;
    // Using up the pending amount makes a second confirmation do nothing until requestTransfer
    // asks again.
    m_pendingTransfer.reset();
    transferCommission(amount);
}

QCoro::Task<> RewardsPageState::transferCommission(qint64 amount)
{
    if (beginBusy(&RewardsPageState::m_transferring))
        co_await runBusy(&RewardsPageState::m_transferring, transferSteps(amount));
}

QCoro::Task<> RewardsPageState::transferSteps(qint64 amount)
{
    const QPointer<RewardsPageState> self(this);
    co_await transferToBalance(amount);
    if (!self)
        co_return;
    showToast(translate(QStringLiteral("已转入余额")));
    // Not awaited, unlike in checkInSteps: the transfer's busy flag can clear while the reload
    // still runs.
    loadRewardsPage();
}

void RewardsPageState::withdraw()
{
    openSupportSheet();
}

QCoro::Task<> RewardsPageState::redeemEnteredCode()
{
    // Tested before the text, so a press during a running redemption doesn't ask for a code.
    if (m_redeeming)
        co_return;
    const QString code = m_redeemText.trimmed();
    if (code.isEmpty()) {
        showToast(translate(QStringLiteral("请输入兑换码")));
        co_return;
    }
    if (beginBusy(&RewardsPageState::m_redeeming))
        co_await runBusy(&RewardsPageState::m_redeeming, redeemSteps(code));
}

QCoro::Task<> RewardsPageState::redeemSteps(QString code)
{
    const QPointer<RewardsPageState> self(this);
    // Taken before the first await, because m_state can't be read through a destroyed page.
    AppState& state = m_state;  // outlives the page
    const RedeemResult result = co_await redeemCode(code);
    if (result.kind == QStringLiteral("coupon")) {
        const std::optional<QString> coupon =
            result.code.isEmpty() ? std::nullopt : std::optional<QString>(result.code);
        // Done before the page is tested, so a coupon that was won is stored even if the page has
        // closed meanwhile. A failed write throws past the lines below, and the entered text
        // stays.
        co_await state.setCoupon(coupon);
    }
    if (!self)
        co_return;
    setRedeemText(QString());
    emit redeemFinished();
    showToast(result.message);
    // Only a gift refreshes the account; a coupon just waits in the settings for a purchase.
    if (result.kind == QStringLiteral("gift"))
        state.refreshAccount();
}

// ---- Copies --------------------------------------------------------------------

void RewardsPageState::copyInviteCode()
{
    if (!m_inviteInfo || m_inviteInfo->code.isEmpty())
        return;
    copyToClipboard(page(), m_inviteInfo->code, translate(QStringLiteral("邀请码已复制")));
}

void RewardsPageState::shareInvite()
{
    if (!m_inviteInfo || m_inviteInfo->code.isEmpty())
        return;
    copyToClipboard(page(), buildInviteShareText(*m_inviteInfo),
                    translate(QStringLiteral("已复制邀请信息，去粘贴给好友吧")));
}

void RewardsPageState::copyShareAddress(int row)
{
    if (!m_inviteInfo)
        return;
    // Built by the same function that fills the model, so the row numbers match; the range test
    // turns away an index with no row.
    const QList<ShareAddress> rows = tovira::shareAddresses(*m_inviteInfo);
    if (row < 0 || row >= rows.size())
        return;
    copyToClipboard(page(), rows[row].address,
                    translate(QStringLiteral("{0} 地址已复制"), {rows[row].title}));
}

}  // namespace tovira
