/*
 * Takes a parsed configuration by value, rewrites its inbounds, routing rules and dns block, and
 * returns the result, with each nested object inserted back into its parent because Qt's JSON
 * getters hand out copies.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The program's core configuration as Debian's v2ray takes it: v2ray reads
// the same language but lacks the metrics service, the quic sniffer and the
// geo lists (it ships without geo data); its DNS goes to the local resolver.
inline QJsonObject adaptForV2ray(QJsonObject root)
{
    const auto isGeoList = [](const QJsonValue& entry) {
        const QString text = entry.toString();
        return text.startsWith(QLatin1String("geosite:")) ||
               text.startsWith(QLatin1String("geoip:"));
    };
    root.remove(QStringLiteral("metrics"));
    QJsonArray inbounds;
    for (const QJsonValue& value : root.value(QStringLiteral("inbounds")).toArray()) {
        QJsonObject inbound = value.toObject();
        QJsonObject sniffing = inbound.value(QStringLiteral("sniffing")).toObject();
        QJsonArray overrides;
        for (const QJsonValue& entry : sniffing.value(QStringLiteral("destOverride")).toArray())
            if (entry != QStringLiteral("quic"))
                overrides.append(entry);
        // An inbound without sniffing settings also gets them here, with an empty destOverride
        // list.
        sniffing.insert(QStringLiteral("destOverride"), overrides);
        inbound.insert(QStringLiteral("sniffing"), sniffing);
        inbounds.append(inbound);
    }
    root.insert(QStringLiteral("inbounds"), inbounds);

    QJsonObject routing = root.value(QStringLiteral("routing")).toObject();
    QJsonArray rules;
    for (const QJsonValue& value : routing.value(QStringLiteral("rules")).toArray()) {
        QJsonObject rule = value.toObject();
        bool emptied = false;
        for (const QString& key : {QStringLiteral("domain"), QStringLiteral("ip")}) {
            if (!rule.contains(key))
                continue;
            QJsonArray kept;
            for (const QJsonValue& entry : rule.value(key).toArray())
                if (!isGeoList(entry))
                    kept.append(entry);
            rule.insert(key, kept);
            emptied = emptied || kept.isEmpty();
        }
        if (!emptied)
            rules.append(rule);
    }
    // A configuration without routing stays without it, rather than gaining an object with an
    // empty rules list.
    if (!routing.isEmpty()) {
        routing.insert(QStringLiteral("rules"), rules);
        root.insert(QStringLiteral("routing"), routing);
    }
    root.insert(QStringLiteral("dns"),
                QJsonObject{{QStringLiteral("servers"), QJsonArray{QStringLiteral("localhost")}}});
    return root;
}
