/*
 * Turns a guest configuration answer into settings and checks the sign-in form against them. Each
 * check returns a translated message to show, or nothing when the input passes, and the checks run
 * in sequence so that the first failure is the one reported. No state is kept here; the caller
 * owns the configuration and passes in the whitelist.
 */
#include "ui/account/SignInRules.h"

#include "app/base/Localisation.h"
#include "app/models/JsonConvert.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace tovira {
namespace {

constexpr int kMinPasswordLength = 8;
constexpr int kHintDomains = 6;

bool isNumberOne(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == 1.0;
}

}  // namespace

void applyGuestConfig(GuestConfig& config, const QJsonObject& answer)
{
    // A missing key reads as undefined, which is not a number, so an answer without the field
    // switches the requirement off instead of keeping the earlier setting.
    config.emailVerifyRequired = isNumberOne(answer.value(QLatin1String("is_email_verify")));
    config.inviteRequired = isNumberOne(answer.value(QLatin1String("is_invite_force")));
    const QJsonValue suffixes = answer.value(QLatin1String("email_whitelist_suffix"));
    if (!suffixes.isArray())
        return;
    QStringList list;
    // The lookup in validateEmail is case-sensitive and lowers only the typed domain, so the
    // entries must be lowered here.
    for (const QJsonValue item : suffixes.toArray()) list.append(jsonText(item).toLower());
    config.emailSuffixWhitelist = list;
}

std::optional<QString> validateEmail(const QString& email, bool registering,
                                     const QStringList& whitelist)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!pattern.match(email).hasMatch())
        return translate(QStringLiteral("邮箱格式不正确"));
    if (registering && !whitelist.isEmpty()) {
        const QString domain = email.mid(email.lastIndexOf(QLatin1Char('@')) + 1).toLower();
        if (!whitelist.contains(domain))
            return translate(QStringLiteral("请使用主流邮箱注册（Gmail、QQ、163、Outlook 等）"));
    }
    return std::nullopt;
}

QString emailDomainHint(const QStringList& whitelist)
{
    if (whitelist.isEmpty())
        return {};
    const QString joined = whitelist.mid(0, kHintDomains).join(translate(QStringLiteral("、")));
    return translate(QStringLiteral("支持 {0} 等主流邮箱"), {joined});
}

std::optional<QString> submitBlocker(const QString& email, const QString& password,
                                     bool registering, bool checksLength,
                                     const QStringList& whitelist)
{
    if (email.isEmpty() || password.isEmpty())
        return translate(QStringLiteral("请填写邮箱和密码"));
    if (auto message = validateEmail(email, registering, whitelist))
        return message;
    if (checksLength && password.size() < kMinPasswordLength)
        return translate(QStringLiteral("密码至少 8 位"));
    return std::nullopt;
}

}  // namespace tovira
