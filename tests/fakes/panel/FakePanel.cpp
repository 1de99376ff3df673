/*
 * Serves scripted HTTP answers to a client under test and keeps a record of its requests. A
 * connection goes from accept() to readFrom(), which gathers bytes until one request is complete,
 * and on to handle(), which records it, has answerFor() choose the answer and then sends, delays
 * or holds it. respond() writes an ordinary answer or passes an endless one to stream(). The state
 * of a connection lives in the socket's dynamic properties: "buffer", "handled" and "answering".
 * listen() installs the default answers, so a test sets its own for those paths afterwards.
 */
#include "FakePanel.h"

#include "app/base/BuildConfig.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace tovira::test {
namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
// A request that declares a longer body fails in parseHead(), before its body is awaited, and
// loses its connection without an answer.
constexpr qsizetype kMaxBodyBytes = 8 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 422:
            return "Unprocessable Entity";
        case 426:
            return "Upgrade Required";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        default:
            // Statuses not listed, such as 302, still get a well-formed status line; HTTP clients
            // go by the number.
            return "Status";
    }
}

QList<std::pair<QString, QString>> parseForm(const QByteArray& body)
{
    // Form encoding writes blanks as "+"; QUrlQuery leaves "+" alone.
    QByteArray spaced = body;
    // This must come before decoding, while a real plus is still "%2B": "a+b%2Bc" becomes
    // "a%20b%2Bc" and then "a b+c".
    spaced.replace('+', "%20");
    QList<std::pair<QString, QString>> fields;
    for (const auto& [key, value] :
         QUrlQuery(QString::fromLatin1(spaced)).queryItems(QUrl::FullyDecoded))
        fields.append({key, value});
    return fields;
}

// The request line and headers of a complete head; false when malformed.
bool parseHead(const QByteArray& head, FakeRequest& request, qsizetype& contentLength)
{
    // Lines are split at the line feed alone; trimmed() then takes off the carriage return.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    request.method = requestLine[0];
    const QUrl target(QString::fromLatin1(requestLine[1]));
    request.path = target.path();
    // The query stays encoded until QUrlQuery has split it, so that a "%26" inside a value does
    // not act as a separator.
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    // Without the header, or with a value that is no number, the body counts as empty. If the
    // header is repeated, the last one counts.
    contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const auto colon = line.indexOf(':');
        // Skips blank lines and lines with no name before the colon instead of refusing the
        // request.
        if (line.isEmpty() || colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // A negative length must fail here, as readFrom() uses the number to cut the body out of its
    // buffer.
    return contentLength >= 0 && contentLength <= kMaxBodyBytes;
}

QJsonObject envelope(const QJsonValue& data)
{
    return {{QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("message"), QStringLiteral("操作成功")},
            {QStringLiteral("data"), data}};
}

QJsonObject plan(int id, const QString& name, const QString& content,
                 const QList<std::pair<QString, int>>& prices, const QStringList& tags,
                 int transferGb, int devices)
{
    QJsonObject item{{QStringLiteral("id"), id},
                     {QStringLiteral("group_id"), 1},
                     {QStringLiteral("transfer_enable"), transferGb},
                     {QStringLiteral("device_limit"), devices},
                     {QStringLiteral("speed_limit"), QJsonValue::Null},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("show"), 1},
                     {QStringLiteral("sort"), id},
                     {QStringLiteral("renew"), 1},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("tags"), QJsonArray::fromStringList(tags)},
                     {QStringLiteral("reset_price"), QJsonValue::Null},
                     {QStringLiteral("capacity_limit"), QJsonValue::Null},
                     {QStringLiteral("created_at"), 1690000000},
                     {QStringLiteral("updated_at"), 1700000000}};
    // Every price key is present in a plan, null where there is no price. The nulls go in first so
    // that the given prices overwrite them: with month_price 499 and year_price 4990, the other
    // five stay null.
    for (const QString& key : {QStringLiteral("month_price"), QStringLiteral("quarter_price"),
                               QStringLiteral("half_year_price"), QStringLiteral("year_price"),
                               QStringLiteral("two_year_price"), QStringLiteral("three_year_price"),
                               QStringLiteral("onetime_price")})
        item.insert(key, QJsonValue::Null);
    for (const auto& [key, cents] : prices) item.insert(key, cents);
    return item;
}

// Plan 2 is the one the default subscription in setDefaultAnswers() refers to; its name, 300 of
// traffic and 3 devices are repeated there and have to be changed together. The descriptions
// differ in markup: line breaks appear as <br/>, <br> and <br />, with or without paragraphs.
QJsonArray defaultPlans()
{
    return {
        plan(1, QStringLiteral("轻量 VIP"),
             QStringLiteral("<p>节点数：12<br/>标签：亚洲地区、日常浏览</p><p>适合轻度使用</p>"),
             {{QStringLiteral("month_price"), 499}, {QStringLiteral("year_price"), 4990}},
             {QStringLiteral("入门")}, 100, 2),
        plan(2, QStringLiteral("标准 VIP"),
             QStringLiteral("节点数：28<br>标签：全部地区、流媒体解锁<br>晚高峰不限速"),
             {{QStringLiteral("month_price"), 799},
              {QStringLiteral("quarter_price"), 2199},
              {QStringLiteral("year_price"), 7999}},
             {QStringLiteral("热门")}, 300, 3),
        plan(3, QStringLiteral("重度 VIP"),
             QStringLiteral("节点数：40<br />- 专属节点：香港 IPLC 01 / 日本 IPLC 02"),
             {{QStringLiteral("month_price"), 1599}, {QStringLiteral("year_price"), 15999}}, {},
             1000, 5),
        plan(4, QStringLiteral("独享 香港 标准型"),
             QStringLiteral("独享带宽&nbsp;100Mbps<br/>专属 IP"),
             {{QStringLiteral("month_price"), 9900}}, {QStringLiteral("独享")}, 2000, 1),
    };
}

}  // namespace

// The first match wins, whatever its letter case. An empty result can mean a missing header or an
// empty one; hasHeader() tells them apart.
QByteArray FakeRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeRequest::hasHeader(const QByteArray& name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [&](const auto& pair) {
        return pair.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Form field names are compared exactly, unlike header names. The first of several equal names
// wins, and a missing field reads like an empty one; hasField() tells these apart.
QString FakeRequest::field(const QString& name) const
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

bool FakeRequest::hasField(const QString& name) const
{
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&](const auto& pair) { return pair.first == name; });
}

// The envelope says "success" whatever the HTTP status is, so a test can pair the two freely.
FakeAnswer FakeAnswer::data(const QJsonValue& data, int status)
{
    return json(envelope(data), status);
}

// Unlike a success envelope, this one has no "data" key at all.
FakeAnswer FakeAnswer::fail(const QString& message, int status)
{
    return json(QJsonObject{{QStringLiteral("status"), QStringLiteral("fail")},
                            {QStringLiteral("message"), message}},
                status);
}

FakeAnswer FakeAnswer::json(const QJsonValue& body, int status)
{
    FakeAnswer answer;
    answer.status = status;
    // Only arrays and objects keep their content. Any other value, null included, goes through
    // toObject() and is sent as "{}".
    answer.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return answer;
}

FakeAnswer FakeAnswer::raw(const QByteArray& body, int status, const QByteArray& contentType)
{
    FakeAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

// Makes respond() abort the connection without sending a byte, so the client sees a broken
// connection rather than an HTTP error.
FakeAnswer FakeAnswer::dropped()
{
    FakeAnswer answer;
    answer.drop = true;
    return answer;
}

FakeAnswer FakeAnswer::endless(int intervalMs)
{
    // With a positive interval the client gets one byte per tick; with zero or less it gets 64 KiB
    // chunks as fast as it reads them.
    FakeAnswer answer = raw(intervalMs > 0 ? QByteArray("x") : QByteArray(64 * 1024, 'x'), 200,
                            "application/octet-stream");
    answer.stream = true;
    answer.streamIntervalMs = intervalMs;
    return answer;
}

// Builds on endless() for the stream flags and swaps the chunk for a whole header line. The head
// thus grows by valid lines and never reaches the blank line that would end it.
FakeAnswer FakeAnswer::endlessHead(int intervalMs)
{
    FakeAnswer answer = endless(intervalMs);
    answer.streamHead = true;
    answer.body = intervalMs > 0 ? QByteArray("X-Pad: x\r\n")
                                 : QByteArray("X-Pad: ") + QByteArray(1000, 'x') + "\r\n";
    return answer;
}

FakeAnswer FakeAnswer::redirect(const QString& location, int status)
{
    FakeAnswer answer = raw(QByteArray(), status, "text/html; charset=utf-8");
    answer.headers.append({"Location", location.toUtf8()});
    return answer;
}

// Returns a delayed copy and leaves this answer alone, so that one answer can be reused with
// several delays.
FakeAnswer FakeAnswer::after(int delay) const
{
    FakeAnswer answer = *this;
    answer.delayMs = delay;
    return answer;
}

// Builds an answer from one script entry. "data" goes before "json", and "json" before "body"; an
// entry with none of them gives an empty text answer with status 200 unless it names another.
FakeAnswer FakeAnswer::fromJson(const QJsonObject& entry)
{
    const int status = entry.value(QLatin1String("status")).toInt(200);
    FakeAnswer answer;
    if (entry.contains(QLatin1String("data")))
        answer = data(entry.value(QLatin1String("data")), status);
    else if (entry.contains(QLatin1String("json")))
        answer = json(entry.value(QLatin1String("json")), status);
    else
        answer = raw(entry.value(QLatin1String("body")).toString().toUtf8(), status,
                     "text/plain; charset=utf-8");
    if (entry.contains(QLatin1String("content_type")))
        answer.contentType = entry.value(QLatin1String("content_type")).toString().toUtf8();
    const QJsonObject headers = entry.value(QLatin1String("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        answer.headers.append({it.key().toUtf8(), it.value().toString().toUtf8()});
    answer.delayMs = entry.value(QLatin1String("delay_ms")).toInt();
    answer.drop = entry.value(QLatin1String("drop")).toBool();
    if (entry.contains(QLatin1String("endless"))) {
        // endless() builds a new answer, so the entry's status and content type are saved and put
        // back.
        const QByteArray contentType = answer.contentType;
        answer = endless(entry.value(QLatin1String("endless")).toInt());
        answer.status = status;
        answer.contentType = contentType;
    }
    // Comes after "endless" and so wins when an entry has both.
    if (entry.contains(QLatin1String("endless_head"))) {
        answer = endlessHead(entry.value(QLatin1String("endless_head")).toInt());
        answer.status = status;
    }
    return answer;
}

FakePanel::FakePanel(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_signingKey(buildSettingsKey())
{
    connect(m_server, &QTcpServer::newConnection, this, &FakePanel::accept);
}

FakePanel::~FakePanel()
{
    // Closes the connections while the object is still whole: aborting a socket can emit
    // disconnected, and the handlers from handle() and stream() then emit this object's signals.
    stop();
}

bool FakePanel::listen(quint16 port, const QHostAddress& address)
{
    if (!m_server->listen(address, port))
        return false;
    // The defaults contain baseAddress(), and with port 0 the real port is known only once the
    // server listens. They replace answers set earlier for the same paths.
    setDefaultAnswers();
    return true;
}

quint16 FakePanel::port() const
{
    return m_server->serverPort();
}

QString FakePanel::baseAddress() const
{
    const QHostAddress address = m_server->serverAddress();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return QStringLiteral("http://%1:%2").arg(host).arg(port());
}

void FakePanel::stop()
{
    m_server->close();
    // findChildren() returns its own list, and closed sockets are deleted later from the event
    // loop, so aborting them inside the loop leaves the remaining pointers valid.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

QString FakePanel::apiPath(const QString& endpoint)
{
    return QStringLiteral("/api/v1") + endpoint;
}

void FakePanel::setAnswer(const QString& path, FakeAnswer answer)
{
    // answerFor() asks handlers first, so an old handler would hide the new answer. Queued answers
    // stay and are still served before it.
    m_handlers.remove(path);
    m_answers.insert(path, answer);
}

// Queued answers are used once each, in the order added; after the last one the path falls back to
// its standing answer or handler.
void FakePanel::queueAnswer(const QString& path, FakeAnswer answer)
{
    m_queued[path].enqueue(answer);
}

void FakePanel::setHandler(const QString& path, FakeHandler handler)
{
    m_answers.remove(path);
    m_handlers.insert(path, handler);
}

// Prefixes are tried in the order they were added and the first match wins, so a longer prefix has
// to be added before a shorter one that covers it.
void FakePanel::setPrefixHandler(const QString& prefix, FakeHandler handler)
{
    m_prefixHandlers.append({prefix, std::move(handler)});
}

// Removes the defaults as well, so that unmatched paths end in a 404. Recorded requests stay, and
// so do answers already held: clearing m_holding only lets later requests through, while the held
// ones still wait for releaseHeld().
void FakePanel::clearAnswers()
{
    m_answers.clear();
    m_handlers.clear();
    m_prefixHandlers.clear();
    m_answerDelays.clear();
    m_holding.clear();
    m_queued.clear();
}

void FakePanel::setDefaultAnswers()
{
    m_standardRoutes = false;
    m_serviceAdditions = true;
    const QJsonObject session{{QStringLiteral("token"), QStringLiteral("9f1c2e7a5b3d4c6e")},
                              {QStringLiteral("is_admin"), 0},
                              {QStringLiteral("auth_data"), QStringLiteral("fake-auth-data-1")}};
    setAnswer(apiPath(QStringLiteral("/passport/auth/login")), FakeAnswer::data(session));
    setAnswer(apiPath(QStringLiteral("/passport/auth/register")), FakeAnswer::data(session));
    setAnswer(apiPath(QStringLiteral("/guest/comm/config")),
              FakeAnswer::data(QJsonObject{
                  {QStringLiteral("tos_url"), QJsonValue::Null},
                  {QStringLiteral("is_email_verify"), 1},
                  {QStringLiteral("is_invite_force"), 0},
                  {QStringLiteral("email_whitelist_suffix"), 0},
                  {QStringLiteral("is_recaptcha"), 0},
                  {QStringLiteral("app_description"), QStringLiteral("安全稳定的网络加速服务")},
                  {QStringLiteral("app_url"), baseAddress()}}));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The traffic figures are bytes: 1 GiB up and 4 GiB down of 322122547200, which is 300 *
    // 1024^3. The nested plan gives the same allowance as 300, in the unit of the plan list. The
    // expiry is reckoned from now, 30 days ahead, so the subscription is active whenever the tests
    // run.
    const QJsonObject subscription{
        {QStringLiteral("plan_id"), 2},
        {QStringLiteral("token"), QStringLiteral("5e0c9a1f3b7d")},
        {QStringLiteral("expired_at"), now + 30 * 86400},
        {QStringLiteral("u"), 1073741824},
        {QStringLiteral("d"), qint64(4294967296)},
        {QStringLiteral("transfer_enable"), qint64(322122547200)},
        {QStringLiteral("device_limit"), 3},
        {QStringLiteral("email"), QStringLiteral("user@example.com")},
        {QStringLiteral("uuid"), QStringLiteral("2b4e6f80-1c3d-4a5b-9e7f-0a1b2c3d4e5f")},
        {QStringLiteral("speed_limit"), QJsonValue::Null},
        {QStringLiteral("reset_day"), 12},
        {QStringLiteral("subscribe_url"),
         baseAddress() + apiPath(QStringLiteral("/client/subscribe?token=5e0c9a1f3b7d"))},
        {QStringLiteral("plan"), QJsonObject{{QStringLiteral("id"), 2},
                                             {QStringLiteral("name"), QStringLiteral("标准 VIP")},
                                             {QStringLiteral("transfer_enable"), 300},
                                             {QStringLiteral("device_limit"), 3}}}};
    setAnswer(apiPath(QStringLiteral("/user/getSubscribe")), FakeAnswer::data(subscription));
    setAnswer(apiPath(QStringLiteral("/user/plan/fetch")), FakeAnswer::data(defaultPlans()));
    setServiceAnswers();
}

// Adds a script's answers to those already set, replacing the standing answer of each path it
// names. It works entry by entry: after a failure, the entries before the bad one and the
// signature setting remain in force.
bool FakePanel::loadScript(const QString& file, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &parseError);
    if (!document.isObject())
        return fail(parseError.errorString());
    const QJsonObject script = document.object();
    // Signatures are checked unless the script turns that off, even if an earlier setting had
    // disabled it.
    m_checkSignatures = script.value(QLatin1String("check_signature")).toBool(true);
    const QJsonObject answers = script.value(QLatin1String("answers")).toObject();
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        if (it.value().isObject()) {
            setAnswer(it.key(), FakeAnswer::fromJson(it.value().toObject()));
            continue;
        }
        const QJsonArray entries = it.value().toArray();
        if (entries.isEmpty())
            return fail(QStringLiteral("no answer for %1").arg(it.key()));
        // All entries but the last are queued and the last one stands. Of three entries, the first
        // two answer one request each and the third answers every request after them.
        for (qsizetype i = 0; i + 1 < entries.size(); ++i)
            queueAnswer(it.key(), FakeAnswer::fromJson(entries[i].toObject()));
        setAnswer(it.key(), FakeAnswer::fromJson(entries.last().toObject()));
    }
    return true;
}

// Recovers the key from the build's masked table. Each byte is XORed with a value computed from
// its index, the first one with addend & mask, and the key is as long as the table.
// signatureValid() depends on this formula and the table's masking matching exactly.
QByteArray FakePanel::buildSettingsKey()
{
    const auto& table = build::signingKeyTable();
    QByteArray key;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int mix = (int(i) * build::signingKeyMultiplier() + build::signingKeyAddend()) &
                        build::signingKeyMask();
        key.append(char(table[i] ^ mix));
    }
    return key;
}

// Returns copies in order of arrival, including requests that were refused or never answered,
// since handle() records before it chooses an answer.
QList<FakeRequest> FakePanel::requests(const QString& path) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakePanel::accept()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // each time.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Deleting the socket also ends what hangs on it: a pending delay in handle() and the
        // timer of a paced stream.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakePanel::readFrom(QTcpSocket* socket)
{
    // One request per connection: every answer closes it.
    if (socket->property("handled").toBool()) {
        socket->readAll();
        return;
    }
    // A request may arrive in any number of pieces. What came so far is kept on the socket, and
    // the head is searched and parsed afresh with each piece until the body is complete.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const auto headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHeaderBytes)
            socket->abort();
        else
            socket->setProperty("buffer", buffer);
        return;
    }
    FakeRequest request;
    qsizetype contentLength = 0;
    if (!parseHead(buffer.left(headEnd), request, contentLength)) {
        socket->abort();
        return;
    }
    // Skips the four bytes of the blank line that ends the head. With the head ending at 100 and a
    // length of 20, the request is complete at 124 bytes.
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < contentLength) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Set before handle(), because the answer may be delayed or held: bytes that arrive meanwhile
    // must not start a second request.
    socket->setProperty("handled", true);
    socket->setProperty("buffer", QVariant());
    request.body = buffer.mid(bodyStart, contentLength);
    // A prefix test, so that a charset parameter after the type does no harm. Other bodies are
    // left in request.body and give no fields.
    if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        request.fields = parseForm(request.body);
    handle(socket, std::move(request));
}

void FakePanel::handle(QTcpSocket* socket, FakeRequest request)
{
    request.signatureValid = signatureValid(request);
    m_requests.append(request);
    // Emitted before the answer is chosen, so a directly connected slot can still set the answer
    // for this very request.
    emit requestReceived(request);
    FakeAnswer answer = answerFor(request);
    const QString path = request.path;
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket, path] {
        // respond() sets "answering" before it writes or aborts, so this reports only a client
        // that left while its answer was delayed or held.
        if (!socket->property("answering").toBool())
            emit clientLeft(path, 0);
    });
    // The longer delay applies, not the sum: 50 ms on the answer and 200 ms on the path give 200
    // ms.
    answer.delayMs = std::max(answer.delayMs, m_answerDelays.value(path));
    if (m_holding.contains(path)) {
        // The answer is fixed now; changing the path's answer later does not alter it. On release
        // it is sent at once, without its delay.
        m_held.append({socket, path, answer});
        return;
    }
    if (answer.delayMs <= 0) {
        respond(socket, path, answer);
        return;
    }
    // The socket bounds the timer: a client that gave up takes the answer along.
    QTimer::singleShot(answer.delayMs, socket,
                       [this, socket, path, answer] { respond(socket, path, answer); });
}

void FakePanel::releaseHeld(const QString& path)
{
    m_holding.remove(path);
    // Takes the whole list out first, since respond() emits signals whose slots may lead to new
    // held entries while this loop runs. Entries of other paths are put back in their old order.
    const QList<HeldAnswer> held = std::exchange(m_held, {});
    for (const HeldAnswer& entry : held) {
        if (entry.path != path) {
            m_held.append(entry);
            continue;
        }
        if (entry.socket)
            respond(entry.socket, entry.path, entry.answer);
    }
}

// Counts entries without looking at their sockets, so a client that has since left still counts
// until its path is released.
int FakePanel::heldCount(const QString& path) const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(),
                             [&path](const HeldAnswer& entry) { return entry.path == path; }));
}

// The order here decides what a test sees: signature, queued answer, route refusal, exact handler,
// prefix handler, standing answer, 404. A request with a bad signature is turned away first and so
// uses up no queued answer.
FakeAnswer FakePanel::answerFor(const FakeRequest& request)
{
    const bool exempt =
        std::any_of(m_exemptPrefixes.cbegin(), m_exemptPrefixes.cend(),
                    [&](const QString& prefix) { return request.path.startsWith(prefix); });
    if (m_checkSignatures && !exempt && !request.signatureValid)
        return FakeAnswer::fail(QStringLiteral("签名校验失败"), 403);
    auto queued = m_queued.find(request.path);
    // A path keeps its queue after the last answer is taken, so finding the path is not enough.
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->dequeue();
    if (auto refusal = routeRefusal(request))
        return std::move(*refusal);
    if (const auto handler = m_handlers.constFind(request.path); handler != m_handlers.cend())
        return (*handler)(request);
    // An exact answer beats a prefix handler, so a test can single out one path below a prefix.
    if (!m_answers.contains(request.path)) {
        for (const auto& [prefix, handler] : m_prefixHandlers) {
            if (request.path.startsWith(prefix))
                return handler(request);
        }
    }
    return m_answers.value(
        request.path,
        FakeAnswer::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not Found")}},
                         404));
}

bool FakePanel::signatureValid(const FakeRequest& request) const
{
    const QByteArray build = request.header("X-Tovira-Build");
    const QByteArray platform = request.header("X-Tovira-Platform");
    const QByteArray timestamp = request.header("X-Tovira-Ts");
    bool numeric = false;
    timestamp.toLongLong(&numeric);
    if (build != "200011" || platform != "windows" || !numeric)
        return false;
    // The signed text joins the three headers with bars, as in "200011|windows|1700000000". The
    // result is compared as lower-case hex, so an upper-case signature fails.
    const QByteArray expected =
        QMessageAuthenticationCode::hash(build + '|' + platform + '|' + timestamp, m_signingKey,
                                         QCryptographicHash::Sha256)
            .toHex();
    return request.header("X-Tovira-Sig") == expected;
}

void FakePanel::respond(QTcpSocket* socket, const QString& path, const FakeAnswer& answer)
{
    // From here on a closed connection is no client that left early.
    socket->setProperty("answering", true);
    if (answer.drop) {
        socket->abort();
        emit answered(path);
        return;
    }
    if (answer.stream) {
        stream(socket, path, answer);
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                     reasonPhrase(answer.status) + "\r\n";
    out += "Content-Type: " + answer.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    out += "\r\n" + answer.body;
    socket->write(out);
    // Qt closes the connection only after the pending bytes are written. The answered signal
    // therefore means that the answer was handed to the socket, not that the client has read it.
    socket->disconnectFromHost();
    emit answered(path);
}

void FakePanel::stream(QTcpSocket* socket, const QString& path, const FakeAnswer& answer)
{
    // Kept small, so that the server's own memory stays flat however long the
    // client reads.
    constexpr qint64 kBacklogBytes = 256 * 1024;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                      reasonPhrase(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    // No Content-Length is sent, so the body lasts until the connection closes. For an endless
    // head the closing blank line is left out, and the chunks continue the headers.
    socket->write(answer.streamHead ? head : head + "\r\n");
    // Shared by the feeding function and the disconnect handler, which outlive this call. It
    // counts chunk bytes given to the socket, without the head, and may exceed what the client
    // received.
    auto sent = std::make_shared<qint64>(0);
    // An empty chunk would never raise bytesToWrite(), and the fast loop below would not end.
    const QByteArray chunk = answer.body.isEmpty() ? QByteArray("x") : answer.body;
    auto feed = [socket, chunk, sent, fast = answer.streamIntervalMs <= 0] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        // A paced stream writes one chunk per call. A fast one writes until the backlog is full,
        // which takes four chunks of 64 KiB for 256 KiB.
        do {
            socket->write(chunk);
            *sent += chunk.size();
        } while (fast && socket->bytesToWrite() < kBacklogBytes);
    };
    connect(socket, &QAbstractSocket::disconnected, this,
            [this, path, sent] { emit clientLeft(path, *sent); });
    if (answer.streamIntervalMs <= 0) {
        // Refills whenever the client's reading has drained the backlog below the limit, so a
        // client that stops reading also stops the writing.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, feed] {
            if (socket->bytesToWrite() < kBacklogBytes)
                feed();
        });
        feed();
        return;
    }
    // Owned by the socket, so the ticks stop when it is deleted. The first chunk follows one
    // interval after the head.
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, feed);
    timer->start(answer.streamIntervalMs);
}

}  // namespace tovira::test
