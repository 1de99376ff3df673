/*
 * Builds the update dialog's texts and runs its buttons. An optional offer ends in finish, which
 * announces the close once; a forced one ends in exitProgram, which runs the exit action once.
 * Opening the download leads to one or the other, depending on the offer.
 */
#include "ui/settings/UpdateDialogModel.h"

#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "engine/SystemProxy.h"
#include "ui/kit/Kit.h"

#include <QPointer>
#include <QUrl>

using namespace std::chrono_literals;

namespace tovira {
namespace {

// Long enough to read the toast about the copied address before a forced
// update ends the program.
constexpr auto kReadBeforeExit = 2500ms;

std::function<QCoro::Task<>()>& exitAction()
{
    static std::function<QCoro::Task<>()> action;
    return action;
}

}  // namespace

QString updateDialogTitle(const UpdateOffer& offer)
{
    // The manifest may give the version as text or as a number: 1.5 becomes "1.5". Any other type
    // leaves the label empty.
    const QJsonValue version = offer.manifest.value(QLatin1String("version"));
    const QString label = version.isString()   ? version.toString()
                          : version.isDouble() ? QString::number(version.toDouble())
                                               : QString();
    return translate(QStringLiteral("发现新版本 {0}"), {label});
}

QString updateDialogBody(const UpdateOffer& offer)
{
    QString body =
        offer.notes.isEmpty() ? translate(QStringLiteral("修复问题，提升稳定性。")) : offer.notes;
    body += QStringLiteral("\n\n") +
            translate(QStringLiteral("点「立即更新」会用浏览器下载新的安装包，安装时会自动覆盖旧"
                                     "版本，账号和设置都会保留。"));
    if (offer.forced)
        body += translate(QStringLiteral("\n\n这是必须的更新，不更新无法继续使用。"));
    return body;
}

void setUpdateExitAction(std::function<QCoro::Task<>()> action)
{
    exitAction() = std::move(action);
}

UpdateDialogModel::UpdateDialogModel(UpdateOffer offer, QObject* parent)
    : QObject(parent), m_offer(std::move(offer))
{
    // The texts are built on each read, so a language change needs no more than the signal.
    connect(&languageNotifier(), &LanguageNotifier::changed, this,
            &UpdateDialogModel::textsChanged);
}

QCoro::Task<> UpdateDialogModel::download()
{
    if (!m_open || m_downloading)
        co_return;
    m_downloading = true;
    QPointer<UpdateDialogModel> self(this);
    if (!openExternalUrl(QUrl(m_offer.downloadUrl))) {
        co_await copyToClipboard(this, m_offer.downloadUrl,
                                 translate(QStringLiteral("没能打开浏览器，已复制下载地址")));
        // `self` is tested first because m_offer is a member. Only a forced update waits here; an
        // optional one leaves the program running with its toast.
        if (self && m_offer.forced) {
            const bool slept = co_await Clock::instance().sleep(kReadBeforeExit);
            if (!slept)
                co_return;
        }
    }
    if (!self)
        co_return;
    m_downloading = false;
    if (m_offer.forced)
        co_await exitProgram();
    else
        finish();
}

void UpdateDialogModel::later()
{
    if (!m_offer.forced)
        finish();
}

void UpdateDialogModel::quit()
{
    if (m_offer.forced)
        exitProgram();
}

bool UpdateDialogModel::requestClose()
{
    if (m_offer.forced)
        return false;
    finish();
    return true;
}

// Does not look at `forced`; later and requestClose do that, while abandon closes a forced dialog
// too.
void UpdateDialogModel::finish()
{
    if (!m_open)
        return;
    // Cleared before the signals, so that their handlers see a closed dialog and a nested call
    // returns at once.
    m_open = false;
    emit closeRequested();
    emit closed();
}

QCoro::Task<> UpdateDialogModel::exitProgram()
{
    if (m_exiting)
        co_return;
    m_exiting = true;
    // A copy in the coroutine's frame keeps the callable alive while it runs, even if
    // setUpdateExitAction replaces the stored one.
    const auto action =
        exitAction() ? exitAction() : std::function<QCoro::Task<>()>(clearProxyAndExit);
    co_await action();
}

}  // namespace tovira
