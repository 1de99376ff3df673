#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovira {

// What the panel's guest configuration says about registering.
struct GuestConfig {
    bool emailVerifyRequired = false;
    bool inviteRequired = false;
    QStringList emailSuffixWhitelist;  // lower case; empty: any domain
};

// Takes over the fields of a guest configuration answer into `config`. Only the
// number 1 switches a requirement on (true and "1" do not); a whitelist that is
// no list leaves the previous one.
void applyGuestConfig(GuestConfig& config, const QJsonObject& answer);

// The message for an e-mail address (already trimmed) that cannot be used, or
// none. The domain list applies only when `registering`.
std::optional<QString> validateEmail(const QString& email, bool registering,
                                     const QStringList& whitelist);

// "支持 {0} 等主流邮箱" with the first six domains; empty without a list.
QString emailDomainHint(const QStringList& whitelist);

// The checks before a submit, in their order; none when the form may be sent.
std::optional<QString> submitBlocker(const QString& email, const QString& password,
                                     bool registering, bool checksLength,
                                     const QStringList& whitelist);

}  // namespace tovira
