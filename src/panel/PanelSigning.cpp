/*
 * Makes the headers that identify and sign a panel request: the key is rebuilt from the build's
 * table, then used for an HMAC over the same values that the other headers carry.
 */
#include "panel/PanelSigning.h"

#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"

#include <QMessageAuthenticationCode>

namespace tovira {

QByteArray panelBuildNumber()
{
    return QByteArray::number(TOVIRA_BUILD_NUMBER);
}
QByteArray panelPlatform()
{
    return QByteArrayLiteral("windows");
}

QByteArray buildSigningKey()
{
    const auto& table = build::signingKeyTable();
    const int multiplier = build::signingKeyMultiplier();
    const int addend = build::signingKeyAddend();
    const int mask = build::signingKeyMask();
    QByteArray key(int(table.size()), Qt::Uninitialized);
    // Each byte is XORed with a value computed from its position, so the table's order matters;
    // the loop fills the whole uninitialised array.
    for (int i = 0; i < int(table.size()); ++i)
        key[i] = char(table[i] ^ ((i * multiplier + addend) & mask));
    return key;
}

QByteArray panelSignature(const QByteArray& timestamp)
{
    const QByteArray message = panelBuildNumber() + '|' + panelPlatform() + '|' + timestamp;
    return QMessageAuthenticationCode::hash(message, buildSigningKey(), QCryptographicHash::Sha256)
        .toHex();
}

HttpHeaders signedHeaders()
{
    // Read once, so the signed timestamp and the sent one cannot differ across a second boundary.
    const QByteArray timestamp = QByteArray::number(Clock::instance().unixSeconds());
    return {{"X-Tovira-Build", panelBuildNumber()},
            {"X-Tovira-Platform", panelPlatform()},
            {"X-Tovira-Ts", timestamp},
            {"X-Tovira-Sig", panelSignature(timestamp)}};
}

}  // namespace tovira
