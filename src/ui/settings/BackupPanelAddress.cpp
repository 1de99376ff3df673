/*
 * Turns typed text into an address fit to store, and a stored address into a short label. Both
 * directions measure the scheme with the same helper, so the label drops exactly the prefix that
 * normalising kept or added.
 */
#include "ui/settings/BackupPanelAddress.h"

#include "app/base/Localisation.h"

#include <QUrl>

namespace tovira {
namespace {

const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

// The length of a leading "http://" or "https://" in any case, 0 without one.
qsizetype webSchemeLength(const QString& text)
{
    if (text.startsWith(kHttps, Qt::CaseInsensitive))
        return kHttps.size();
    if (text.startsWith(kHttp, Qt::CaseInsensitive))
        return kHttp.size();
    return 0;
}

}  // namespace

std::optional<QString> normaliseBackupPanelAddress(const QString& typed)
{
    const QString text = typed.trimmed();
    // An empty string inside the optional means "no backup address" and counts as accepted; only
    // nullopt is a refusal.
    if (text.isEmpty())
        return QString();
    QString address;
    if (const qsizetype scheme = webSchemeLength(text); scheme > 0)
        address = text.left(scheme).toLower() + text.mid(scheme);
    else if (text.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ||
             text.contains(QLatin1String("://")))
        return std::nullopt;  // another scheme, or "http" not followed by "://"
    else
        address = kHttps + text;

    // Strict mode reports malformed input as invalid instead of repairing it, which matters
    // because the text itself is returned, not the parsed URL.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || address.contains(QLatin1Char(' ')))
        return std::nullopt;
    return address;
}

QString backupPanelAddressLabel(const QString& address)
{
    if (address.isEmpty())
        return translate(QStringLiteral("未设置"));
    return address.mid(webSchemeLength(address));
}

}  // namespace tovira
