#pragma once

#include "app/models/PanelRecords.h"
#include "app/models/RewardsInfo.h"
#include "ui/kit/KeyedListModel.h"
#include "ui/rewards/CheckinCard.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

class AppState;

// Rows of the rewards page's lists, reported row by row.
class RewardsListModel : public tovira::KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using KeyedListModel::KeyedListModel;
};

// Everything the rewards page shows besides its lists; compared so that a
// rebuild that changes nothing reaches no binding.
struct RewardsPageView {
    bool loading = false;
    bool starting = true;  // no load of either part has ended yet
    bool hasInvite = false;
    bool hasRewards = false;
    bool inviteLoading = false;
    bool rewardsLoading = false;
    QString inviteErrorText;
    QString rewardsErrorText;
    QStringList sections;  // the sections shown, in page order
    bool checkingIn = false;
    bool transferring = false;
    bool redeeming = false;

    QString monthText;
    QString balanceText;
    CheckinCardView checkin;
    QString inviteSubtitle;
    QString commissionRateText;
    QString commissionTotalText;
    qint64 paidFriends = 0;

    QString inviteCodeText;
    bool inviteCodeUsable = false;
    QString invitedCountText;
    QString earnedDaysText;
    bool hasMilestone = false;
    QString milestoneText;
    QString milestoneCountText;
    double milestoneProgress = 0;
    QString friendsSubtitle;
    bool hasInvitees = false;
    QString friendsEmptyText;
    QString savedCouponText;

    bool operator==(const RewardsPageView&) const = default;
};

// The rewards page's state: loads invitation and rewards data, reloads when
// the rewards tab is entered, and runs the page's actions (check-in, transfer,
// redeem, copies). It lives as long as the page; every action that waits
// stops silently when the page has gone in the meantime. The invitation and
// the check-in data load and fail each on their own: a failed part shows its
// text and its own retry in its place while the other sections stand. Of
// overlapping loads of a part only the one started last is applied.
class RewardsPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY viewChanged)
    Q_PROPERTY(bool hasInvite READ hasInvite NOTIFY viewChanged)
    Q_PROPERTY(bool hasRewards READ hasRewards NOTIFY viewChanged)
    Q_PROPERTY(bool inviteLoading READ inviteLoading NOTIFY viewChanged)
    Q_PROPERTY(bool rewardsLoading READ rewardsLoading NOTIFY viewChanged)
    Q_PROPERTY(QString inviteErrorText READ inviteErrorText NOTIFY viewChanged)
    Q_PROPERTY(QString rewardsErrorText READ rewardsErrorText NOTIFY viewChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY viewChanged)
    Q_PROPERTY(bool checkingIn READ checkingIn NOTIFY viewChanged)
    Q_PROPERTY(bool transferring READ transferring NOTIFY viewChanged)
    Q_PROPERTY(bool redeeming READ redeeming NOTIFY viewChanged)
    Q_PROPERTY(QString redeemText READ redeemText WRITE setRedeemText NOTIFY redeemTextChanged)

    Q_PROPERTY(QString monthText READ monthText NOTIFY viewChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY viewChanged)
    Q_PROPERTY(tovira::CheckinCardView checkin READ checkin NOTIFY viewChanged)
    Q_PROPERTY(tovira::RewardsListModel* dayTiles READ dayTiles CONSTANT)
    Q_PROPERTY(QString inviteSubtitle READ inviteSubtitle NOTIFY viewChanged)
    Q_PROPERTY(QString commissionRateText READ commissionRateText NOTIFY viewChanged)
    Q_PROPERTY(QString commissionTotalText READ commissionTotalText NOTIFY viewChanged)
    Q_PROPERTY(QString paidFriendsText READ paidFriendsText NOTIFY viewChanged)

    Q_PROPERTY(QString inviteCodeText READ inviteCodeText NOTIFY viewChanged)
    Q_PROPERTY(bool inviteCodeUsable READ inviteCodeUsable NOTIFY viewChanged)
    Q_PROPERTY(QString invitedCountText READ invitedCountText NOTIFY viewChanged)
    Q_PROPERTY(QString earnedDaysText READ earnedDaysText NOTIFY viewChanged)
    Q_PROPERTY(bool hasMilestone READ hasMilestone NOTIFY viewChanged)
    Q_PROPERTY(QString milestoneText READ milestoneText NOTIFY viewChanged)
    Q_PROPERTY(QString milestoneCountText READ milestoneCountText NOTIFY viewChanged)
    Q_PROPERTY(double milestoneProgress READ milestoneProgress NOTIFY viewChanged)
    Q_PROPERTY(tovira::RewardsListModel* shareAddresses READ shareAddresses CONSTANT)
    Q_PROPERTY(QString friendsSubtitle READ friendsSubtitle NOTIFY viewChanged)
    Q_PROPERTY(bool hasInvitees READ hasInvitees NOTIFY viewChanged)
    Q_PROPERTY(tovira::RewardsListModel* invitees READ invitees CONSTANT)
    Q_PROPERTY(QString friendsEmptyText READ friendsEmptyText NOTIFY viewChanged)
    Q_PROPERTY(QString savedCouponText READ savedCouponText NOTIFY viewChanged)
    Q_PROPERTY(QStringList inviteRules READ inviteRules NOTIFY viewChanged)

public:
    // On the process-wide application state.
    explicit RewardsPageState(QObject* parent = nullptr);
    explicit RewardsPageState(AppState& state, QObject* parent = nullptr);
    ~RewardsPageState() override;

    // QML starts the page when it is set up; tests call start() themselves.
    void classBegin() override {}
    void componentComplete() override { start(); }
    // Listens to the main tab and runs the first load (once).
    void start();

    const std::optional<InviteInfo>& inviteInfo() const { return m_inviteInfo; }
    const std::optional<RewardsInfo>& rewards() const { return m_rewards; }

    bool loading() const { return m_view.loading; }
    bool starting() const { return m_view.starting; }
    bool hasInvite() const { return m_view.hasInvite; }
    bool hasRewards() const { return m_view.hasRewards; }
    bool inviteLoading() const { return m_view.inviteLoading; }
    bool rewardsLoading() const { return m_view.rewardsLoading; }
    // The failure of the last invitation load, "加载失败" when it has none.
    QString inviteErrorText() const { return m_view.inviteErrorText; }
    // The failure of the last check-in data load; empty when there is none.
    QString rewardsErrorText() const { return m_view.rewardsErrorText; }
    QStringList sections() const { return m_view.sections; }
    bool checkingIn() const { return m_checkingIn; }
    bool transferring() const { return m_transferring; }
    bool redeeming() const { return m_redeeming; }
    QString redeemText() const { return m_redeemText; }
    void setRedeemText(const QString& text);

    QString monthText() const { return m_view.monthText; }
    QString balanceText() const { return m_view.balanceText; }
    CheckinCardView checkin() const { return m_view.checkin; }
    RewardsListModel* dayTiles() const { return m_dayTiles; }
    QString inviteSubtitle() const { return m_view.inviteSubtitle; }
    QString commissionRateText() const { return m_view.commissionRateText; }
    QString commissionTotalText() const { return m_view.commissionTotalText; }
    QString paidFriendsText() const { return QString::number(m_view.paidFriends); }

    QString inviteCodeText() const { return m_view.inviteCodeText; }
    bool inviteCodeUsable() const { return m_view.inviteCodeUsable; }
    QString invitedCountText() const { return m_view.invitedCountText; }
    QString earnedDaysText() const { return m_view.earnedDaysText; }
    bool hasMilestone() const { return m_view.hasMilestone; }
    QString milestoneText() const { return m_view.milestoneText; }
    QString milestoneCountText() const { return m_view.milestoneCountText; }
    double milestoneProgress() const { return m_view.milestoneProgress; }
    RewardsListModel* shareAddresses() const { return m_shareAddresses; }
    QString friendsSubtitle() const { return m_view.friendsSubtitle; }
    bool hasInvitees() const { return m_view.hasInvitees; }
    RewardsListModel* invitees() const { return m_invitees; }
    QString friendsEmptyText() const { return m_view.friendsEmptyText; }
    QString savedCouponText() const { return m_view.savedCouponText; }
    QStringList inviteRules() const;

    // ---- Actions ------------------------------------------------------------
    // Loads both parts again.
    Q_INVOKABLE void reload() { loadRewardsPage(); }
    // The "重试" of the invitation sections and of the check-in sections.
    Q_INVOKABLE void retryInvite() { loadInvite(); }
    Q_INVOKABLE void retryRewards() { loadRewards(); }
    // Pull to refresh: a load whose failure is toasted while the sections
    // stand, where the failure text itself is not shown.
    Q_INVOKABLE void pullToRefresh() { refreshFromPull(); }
    Q_INVOKABLE void checkIn() { submitCheckIn(); }
    // "转为余额": a toast when there is nothing to move, else asks for the
    // confirmation (transferConfirmRequested) for the whole balance.
    Q_INVOKABLE void requestTransfer();
    // The dialog's "确定": moves the amount the dialog showed; nothing while a
    // transfer runs or when no confirmation is open.
    Q_INVOKABLE void confirmTransfer();
    // "取消" or the dialog closed another way.
    Q_INVOKABLE void cancelTransfer() { m_pendingTransfer.reset(); }
    Q_INVOKABLE void withdraw();
    Q_INVOKABLE void redeem() { redeemEnteredCode(); }
    Q_INVOKABLE void copyInviteCode();
    Q_INVOKABLE void shareInvite();
    Q_INVOKABLE void copyShareAddress(int row);

    QCoro::Task<> loadRewardsPage();
    QCoro::Task<> loadInvite();
    QCoro::Task<> loadRewards();
    QCoro::Task<> refreshFromPull();
    QCoro::Task<> submitCheckIn();
    QCoro::Task<> transferCommission(qint64 amount);
    QCoro::Task<> redeemEnteredCode();

signals:
    void viewChanged();
    void redeemTextChanged();
    // Asks the page to show the transfer confirmation with this text.
    void transferConfirmRequested(const QString& message);
    // A redeem went through: the field is empty and gives up the focus.
    void redeemFinished();

private:
    // One part of the page that loads on its own.
    struct LoadPart {
        quint64 serial = 0;  // of the load started last
        bool loading = false;
    };

    void reloadRewardsOnTab();
    // Sets a busy flag unless it is set already; false when it was.
    bool beginBusy(bool RewardsPageState::*busy);
    // Runs an action's steps, toasts their failure and clears the flag, all
    // only while the page exists.
    QCoro::Task<> runBusy(bool RewardsPageState::*busy, QCoro::Task<> steps);
    QCoro::Task<> checkInSteps();
    QCoro::Task<> transferSteps(qint64 amount);
    QCoro::Task<> redeemSteps(QString code);
    // Marks a load of the part as running; answers its serial.
    quint64 beginLoad(LoadPart& part);
    // Ends the part's load when it is the one started last; false when a
    // later one has taken its place.
    bool endLoad(LoadPart& part, quint64 serial);
    void rebuild();
    void rebuildLists(const CheckinCardView& checkin);
    // Where a copy's toast belongs: the page item the state sits in.
    QPointer<QObject> page();

    AppState& m_state;
    bool m_started = false;
    std::optional<InviteInfo> m_inviteInfo;
    std::optional<RewardsInfo> m_rewards;
    std::optional<QString> m_inviteError;
    std::optional<QString> m_rewardsError;
    LoadPart m_invitePart;
    LoadPart m_rewardsPart;
    bool m_settled = false;  // a load of either part has ended
    bool m_checkingIn = false;
    bool m_transferring = false;
    bool m_redeeming = false;
    std::optional<qint64> m_pendingTransfer;
    QString m_redeemText;
    RewardsPageView m_view;
    RewardsListModel* m_dayTiles;
    RewardsListModel* m_shareAddresses;
    RewardsListModel* m_invitees;
};

}  // namespace tovira
