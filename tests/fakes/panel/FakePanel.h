#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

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
    // The same answer, given after a delay.
    FakeAnswer after(int delayMs) const;

    // From a script entry: {"status", "data" | "json" | "body", "content_type",
    // "headers": {name: value}, "delay_ms", "drop"}.
    static FakeAnswer fromJson(const QJsonObject& entry);
};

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

    // Listens on 127.0.0.1 (0: a free port) and installs the default answers.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseAddress() const;
    // Closes the server and every open connection.
    void stop();

    // "/api/v1" + endpoint: where the panel serves an endpoint path.
    static QString apiPath(const QString& endpoint);

    // Every request to `path` gets `answer` (replacing an earlier one).
    void setAnswer(const QString& path, FakeAnswer answer);
    // The next request to `path` only gets `answer`; queued answers go first.
    void queueAnswer(const QString& path, FakeAnswer answer);
    void clearAnswers();
    // Realistic answers for sign-in, registration, guest configuration,
    // subscription and plans; set by listen().
    void setDefaultAnswers();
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

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void handle(QTcpSocket* socket, FakeRequest request);
    FakeAnswer answerFor(const FakeRequest& request);
    bool signatureValid(const FakeRequest& request) const;
    void respond(QTcpSocket* socket, const QString& path, const FakeAnswer& answer);

    QTcpServer* m_server = nullptr;
    QHash<QString, FakeAnswer> m_answers;
    QHash<QString, QQueue<FakeAnswer>> m_queued;
    QList<FakeRequest> m_requests;
    QByteArray m_signingKey;
    bool m_checkSignatures = true;
    QStringList m_exemptPrefixes{QStringLiteral("/app/")};
};

}  // namespace tovira::test
