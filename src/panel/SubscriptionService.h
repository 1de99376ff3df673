#pragma once

#include "app/models/NodeStatusMap.h"
#include "app/models/PanelRecords.h"
#include "panel/HttpRequest.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace tovira {

// The host of an address ("panel.example.com" of "https://panel.example.com/x"),
// lower case; empty when it has none.
QString hostOfAddress(const QString& address);

// One attempt of the subscription download. An address served by one of the
// panel's hosts is moved onto the host of the current panel base (scheme, port,
// path and query stay), so it follows the panel's failover; any other address is
// fetched as it is. Sent with the signed headers and `User-Agent` "Tovira/1.0".
QCoro::Task<HttpResponse> sendSubscriptionGet(QUrl address, QSet<QString> panelHosts);

// The nodes of a subscription body: plain share links or a Base64 text of them,
// one per line (LF, CR or CRLF). Only vless, vmess, trojan and ss lines count,
// in body order, and only those that parseShareLink takes; anything else is
// skipped, so junk gives an empty list and no node offered cannot connect.
QList<NodeInfo> parseSubscriptionBody(const QByteArray& body);

// Downloads the subscription's node list (raises PanelError: the discontinued
// version on HTTP 426, "获取节点失败（{0}）" on any other status but 200).
QCoro::Task<QList<NodeInfo>> fetchSubscriptionNodes(QString subscribeUrl);

// The node statuses from the panel's list; one item that cannot be converted
// empties the whole map. Never fails: any failure gives the empty map.
NodeStatusMap parseNodeStatuses(const QJsonValue& data);
// The size the status answer of a subscription of `nodeCount` nodes may take:
// a few hundred bytes a node, never less than any panel answer may take.
qint64 nodeStatusAnswerLimit(qsizetype nodeCount);
QCoro::Task<NodeStatusMap> fetchNodeStatuses(qsizetype nodeCount = 0);

}  // namespace tovira
