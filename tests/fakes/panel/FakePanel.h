#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace tovira::test {

using FakeHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One request as the fake panel received it.
struct FakeRequest {
    QByteArray method;
    QString path;  // without the query
    QUrlQuery query;
    FakeHeaders headers;  // in the order sent, names as sent
    QByteArray body;
    QList<std::pair<QString, QString>> fields;  // of a form-encoded body
    bool signatureValid = false;

    // The first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QString field(const QString& name) const;
    bool hasField(const QString& name) const;
};

// What the fake panel does with a request.
struct FakeAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    FakeHeaders headers;
    int delayMs = 0;    // real milliseconds before answering (or dropping)
    bool drop = false;  // close the connection without an answer
    // A body without end: after the head, `body` again and again, never closed
    // by the server. Every `streamIntervalMs` (0: as fast as the client reads).
    bool stream = false;
    int streamIntervalMs = 0;
    // With `stream`: the head never ends either: after the status line, header
    // lines again and again, and no body.
    bool streamHead = false;

    // 200 with the panel's envelope {"status":"success","message":…,"data":data}.
    static FakeAnswer data(const QJsonValue& data, int status = 200);
    // {"status":"fail","message":message} with that status.
    static FakeAnswer fail(const QString& message, int status = 200);
    // Any JSON body.
    static FakeAnswer json(const QJsonValue& body, int status = 200);
    // Bytes as they are (HTML error pages, broken encodings).
    static FakeAnswer raw(const QByteArray& body, int status = 200,
                          const QByteArray& contentType = "text/html; charset=utf-8");
    static FakeAnswer dropped();
    // A body that never ends: 64 KiB chunks as fast as the client takes them,
    // or one byte every `intervalMs` real milliseconds.
    static FakeAnswer endless(int intervalMs = 0);
    // A head that never ends: header lines as fast as the client takes them, or
    // one every `intervalMs` real milliseconds.
    static FakeAnswer endlessHead(int intervalMs = 0);
    // A redirect to `location` with that status.
    static FakeAnswer redirect(const QString& location, int status = 302);
    // The same answer, given after a delay.
    FakeAnswer after(int delayMs) const;

    // From a script entry: {"status", "data" | "json" | "body", "content_type",
    // "headers": {name: value}, "delay_ms", "drop", "endless": interval ms,
    // "endless_head": interval ms}.
    static FakeAnswer fromJson(const QJsonObject& entry);
};

// One order of the fake panel's order book.
struct FakeOrder {
    QString tradeNo;
    qint64 planId = 0;
    QString period;          // a price key ("month_price") or a period name ("monthly")
    int status = 0;          // 0 unpaid, 1 opening, 2 cancelled, 3 completed, 4 credited
    qint64 totalAmount = 0;  // cents
    qint64 createdAt = 0;    // Unix seconds
    QString couponCode;
};

// Computes the answer to a request; for endpoints whose answer depends on the
// panel's state (orders, invite codes) or on the request itself.
using FakeHandler = std::function<FakeAnswer(const FakeRequest& request)>;

// A stand-in for the service's web panel: a real HTTP/1.1 server on 127.0.0.1
// that checks the signed headers, answers per path as scripted (status, body,
// delay, dropped connection) and records every request.
//
// Built on QTcpServer rather than Qt HttpServer: 6.4's responder must answer
// inside the handler, while a delayed answer has to outlive a client that gives
// up on it, and a drop must happen before any byte of an answer.
class FakePanel : public QObject {
    Q_OBJECT
public:
    explicit FakePanel(QObject* parent = nullptr);
    ~FakePanel() override;

    // Listens on 127.0.0.1 (0: a free port), or another loopback address, and
    // installs the default answers.
    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    // "http://127.0.0.1:<port>" (the address listened on)
    QString baseAddress() const;
    // Closes the server and every open connection.
    void stop();

    // "/api/v1" + endpoint: where the panel serves an endpoint path.
    static QString apiPath(const QString& endpoint);

    // Every request to `path` gets `answer` (replacing an earlier answer or
    // handler).
    void setAnswer(const QString& path, FakeAnswer answer);
    // Every request to `path` is answered by `handler` (replacing an earlier
    // answer or handler). Queued answers still go first.
    void setHandler(const QString& path, FakeHandler handler);
    // The standing answer for `path` (none when a handler or nothing serves it).
    std::optional<FakeAnswer> answer(const QString& path) const
    {
        const auto found = m_answers.constFind(path);
        return found == m_answers.cend() ? std::nullopt : std::optional(*found);
    }
    // The next request to `path` only gets `answer`; queued answers go first.
    void queueAnswer(const QString& path, FakeAnswer answer);
    void clearAnswers();
    // Realistic answers for every endpoint the program uses: sign-in,
    // registration, password reset, e-mail code, guest and user configuration,
    // subscription and its node list ("/api/v1/client/subscribe"), node
    // statuses, plans, payment methods, the order book (fetch with the optional
    // `status` filter, cancel, save, check, checkout), invitations (own endpoint
    // and the standard ones), rewards, check-in, transfer, redeem and the
    // version manifest (no newer build). Set by listen().
    void setDefaultAnswers();

    // The order book behind the order endpoints; starts with two completed
    // orders. A saved order is unpaid and priced from the plan list served.
    void setOrders(QList<FakeOrder> orders) { m_orders = std::move(orders); }
    const QList<FakeOrder>& orders() const { return m_orders; }
    // The user's invite codes behind "/user/invite/fetch"; "/user/invite/save"
    // adds one. Starts with one code.
    void setInviteCodes(QStringList codes) { m_inviteCodes = std::move(codes); }
    const QStringList& inviteCodes() const { return m_inviteCodes; }

    // ---- The purchase roads (FakePanelCheckout.cpp) ----------------------
    // Four payment methods, one per checkout road: 1 "USDT (TRC20)" a text to
    // copy, 2 "支付宝" a payment page on this server, 3 "余额支付" paid at once,
    // 4 "支付宝 App" an address that is not http(s). Fetching the payment page
    // ("/pay/<trade no>", no signature needed) marks that order paid.
    void useCheckoutRoads();
    static QString paymentPagePrefix() { return QStringLiteral("/pay/"); }
    // With the purchase roads: the coupons the order save accepts; with any
    // other coupon it refuses the order with a panel message. Empty: every
    // coupon is accepted (default).
    void setValidCoupons(QStringList coupons) { m_validCoupons = std::move(coupons); }
    // ---- The panel on its own (FakeStandardPanel.cpp) ----------------------
    // Answers as the widely deployed open-source panel does by itself: each of
    // its routes takes only its own method ("/user/invite/save" is a GET route)
    // and answers another with the framework's 405 sentence; the subscription
    // starts with the panel's account entries ("剩余流量：…", "距离下次重置剩余：…",
    // "套餐到期：…", copies of the first server) and writes vless names with
    // PHP's urlencode ("+" for a blank, a "[CF]" twin among them); the order
    // book holds a traffic reset under its legacy key "reset_price"; the user
    // has no invite code yet; sign-in gives a "Bearer" token; registration
    // refuses "taken@example.com" and the e-mail code "000000" in the panel's
    // words. Without `serviceAdditions` the service's "/tovira/*" endpoints are
    // absent as well (the framework's 404). setDefaultAnswers() ends it.
    void useStandardPanel(bool serviceAdditions);
    // The framework's own error answers: JSON {"message": …} without the
    // panel's envelope, and its HTML error page.
    static FakeAnswer frameworkError(int status, const QString& message);
    static FakeAnswer frameworkPage(int status);
    // The share links of useStandardPanel(), in the order served.
    static QStringList standardShareLinks();

    // Requests to `path` get their answers (computed on arrival) only when
    // `releaseHeld` is called: the moment between a request and its answer
    // made as long as a test needs. `heldCount` tells how many wait.
    void holdAnswers(const QString& path) { m_holding.insert(path); }
    void releaseHeld(const QString& path);
    int heldCount(const QString& path) const;
    // Every answer on `path` (scripted, queued or computed) waits that long.
    void setAnswerDelay(const QString& path, int delayMs) { m_answerDelays.insert(path, delayMs); }
    // Answers requests whose path starts with `prefix` and has no answer of its own.
    void setPrefixHandler(const QString& prefix, FakeHandler handler);
    void setOrderStatus(const QString& tradeNo, int status);
    // A guest configuration as the panel sends it.
    static QJsonObject guestConfig(const QJsonValue& emailVerify, const QStringList& domains,
                                   int inviteForce = 0);
    // Eight common mail domains, in the order a panel lists them.
    static QStringList mailDomains();

    // The default node list of the subscription: four share links.
    static QStringList defaultShareLinks();
    // Reads answers from a script file: {"answers": {path: entry | [entries]},
    // "check_signature": bool}. A list queues all entries but the last, which
    // stays. False with a reason when the file cannot be used.
    bool loadScript(const QString& file, QString* error = nullptr);

    // The key the signature is checked with; by default the one of the build
    // settings, derived here on its own.
    void setSigningKey(const QByteArray& key) { m_signingKey = key; }
    static QByteArray buildSettingsKey();
    // Requests without a valid signature get 403 unless checking is off or the
    // path starts with an exempt prefix (default: "/app/", the update manifest).
    void setCheckSignatures(bool check) { m_checkSignatures = check; }
    void setSignatureExemptPrefixes(const QStringList& prefixes) { m_exemptPrefixes = prefixes; }

    const QList<FakeRequest>& requests() const { return m_requests; }
    QList<FakeRequest> requests(const QString& path) const;
    int requestCount(const QString& path) const { return int(requests(path).size()); }
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const tovira::test::FakeRequest& request);
    // The answer to a request on `path` was written (or the connection dropped).
    void answered(const QString& path);
    // The client closed the connection before the answer to its request on
    // `path` was complete (a held, delayed or endless answer); `bytes` of an
    // endless body had been sent by then.
    void clientLeft(const QString& path, qint64 bytes);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void handle(QTcpSocket* socket, FakeRequest request);
    FakeAnswer answerFor(const FakeRequest& request);
    bool signatureValid(const FakeRequest& request) const;
    void respond(QTcpSocket* socket, const QString& path, const FakeAnswer& answer);
    void stream(QTcpSocket* socket, const QString& path, const FakeAnswer& answer);
    void setServiceAnswers();
    FakeAnswer fetchOrders(const FakeRequest& request) const;
    FakeAnswer cancelOrder(const FakeRequest& request);
    FakeAnswer saveOrder(const FakeRequest& request);
    FakeAnswer checkOrder(const FakeRequest& request) const;
    FakeAnswer checkout(const FakeRequest& request) const;
    FakeAnswer fetchInviteCodes() const;
    std::optional<qint64> servedPlanPrice(qint64 planId, const QString& period) const;
    FakeAnswer checkoutByMethod(const FakeRequest& request);
    // The standard routes' refusal of a request (wrong method, absent route).
    std::optional<FakeAnswer> routeRefusal(const FakeRequest& request) const;
    FakeAnswer payOrder(const FakeRequest& request);

    QTcpServer* m_server = nullptr;
    QHash<QString, FakeAnswer> m_answers;
    QHash<QString, FakeHandler> m_handlers;
    QList<std::pair<QString, FakeHandler>> m_prefixHandlers;
    QHash<QString, int> m_answerDelays;
    QSet<QString> m_holding;
    struct HeldAnswer {
        QPointer<QTcpSocket> socket;
        QString path;
        FakeAnswer answer;
    };
    QList<HeldAnswer> m_held;
    QStringList m_validCoupons;
    QList<FakeOrder> m_orders;
    QStringList m_inviteCodes;
    int m_nextTradeNo = 1;
    QHash<QString, QQueue<FakeAnswer>> m_queued;
    QList<FakeRequest> m_requests;
    QByteArray m_signingKey;
    bool m_checkSignatures = true;
    bool m_standardRoutes = false;
    bool m_serviceAdditions = true;
    QStringList m_exemptPrefixes{QStringLiteral("/app/")};
};

}  // namespace tovira::test
