/*
 * Opens the support group's chat by trying one way after another: the chat app, the browser, then
 * the clipboard. SupportActions is a thin QML front over the free functions, and the join itself
 * uses none of its members. Tests replace the app-link step through a function shared by the
 * setter and openSupportAppLink.
 */
#include "ui/settings/SupportActions.h"

#include "app/base/BuildConfig.h"
#include "app/base/Localisation.h"
#include "ui/kit/Kit.h"

#include <QDesktopServices>
#include <QJSEngine>

namespace tovira {
namespace {

// Returned by reference so that the setter can replace the stored function. It starts out empty,
// which selects the system's opener.
std::function<bool(const QUrl&)>& appLinkOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

QUrl supportGroupWebLink()
{
    return QUrl(build::supportGroupUrl());
}

QUrl supportGroupAppLink()
{
    // The code is a build setting, but it still goes in as one query value.
    const QByteArray code = QUrl::toPercentEncoding(build::supportInviteCode());
    // fromEncoded takes the bytes as already encoded, so a code "a&b" stays one value,
    // invite=a%26b.
    return QUrl::fromEncoded("tg://join?invite=" + code);
}

bool openSupportAppLink(const QUrl& link)
{
    // Checked before the replaced opener is asked, so a test's recorder sees only valid tg links
    // as well.
    if (!link.isValid() || link.scheme() != QLatin1String("tg"))
        return false;
    if (const auto& opener = appLinkOpener())
        return opener(link);
    return QDesktopServices::openUrl(link);
}

void setSupportAppLinkOpener(std::function<bool(const QUrl&)> opener)
{
    appLinkOpener() = std::move(opener);
}

QCoro::Task<QString> launchSupportChat(QPointer<QObject> page)
{
    if (openSupportAppLink(supportGroupAppLink()))
        co_return QStringLiteral("app");
    const QUrl web = supportGroupWebLink();
    if (openExternalUrl(web))
        co_return QStringLiteral("web");
    co_await copyToClipboard(page, web.toString(),
                             translate(QStringLiteral("没能打开 Telegram，已复制群链接")));
    co_return QStringLiteral("copied");
}

SupportActions* SupportActions::create(QQmlEngine*, QJSEngine*)
{
    static SupportActions* instance = new SupportActions();
    // Without this the QML engine would take ownership and could delete an object the static
    // pointer still refers to.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString SupportActions::groupLinkText() const
{
    const QString link = supportGroupWebLink().toString();
    return link.startsWith(QLatin1String("https://")) ? link.mid(8) : link;
}

void SupportActions::copySupportGroupLink(QObject* page)
{
    copyToClipboard(page, supportGroupWebLink().toString(),
                    translate(QStringLiteral("已复制群链接")));
}

void SupportActions::openSupportGroup(QObject* page)
{
    launchSupportChat(page);
}

}  // namespace tovira
