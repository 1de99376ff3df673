// The fake panel as the widely deployed open-source panel answers by itself:
// its route methods, the framework's own error answers, its subscription with
// account entries and urlencoded names, its legacy period key of a reset.
#include "FakePanel.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QUrl>

namespace tovira::test {
namespace {

QString path(const char* endpoint)
{
    return FakePanel::apiPath(QString::fromLatin1(endpoint));
}

// The method of each standard route the program uses, as the panel routes it.
const QHash<QString, QByteArray>& standardRouteMethods()
{
    // Built once, on first use. A path absent from this table is not refused for its method,
    // because routeRefusal lets it through.
    static const QHash<QString, QByteArray> methods{
        {path("/passport/auth/login"), "POST"},
        {path("/passport/auth/register"), "POST"},
        {path("/passport/auth/forget"), "POST"},
        {path("/passport/comm/sendEmailVerify"), "POST"},
        {path("/guest/comm/config"), "GET"},
        {path("/user/getSubscribe"), "GET"},
        {path("/user/comm/config"), "GET"},
        {path("/user/plan/fetch"), "GET"},
        {path("/user/order/getPaymentMethod"), "GET"},
        {path("/user/order/fetch"), "GET"},
        {path("/user/order/cancel"), "POST"},
        {path("/user/order/save"), "POST"},
        {path("/user/order/check"), "GET"},
        {path("/user/order/checkout"), "POST"},
        {path("/user/invite/save"), "GET"},
        {path("/user/invite/fetch"), "GET"},
        {path("/user/transfer"), "POST"},
        {path("/client/subscribe"), "GET"},
    };
    return methods;
}

// PHP's urlencode: everything but letters, digits and "-_." escaped, a blank
// written as "+".
QString phpUrlencode(const QString& text)
{
    // Qt leaves "~" unescaped by default, so it is listed as a character to escape. Blanks are
    // turned into "+" only after the encoding: a real plus sign is "%2B" by then, so "a b+c"
    // becomes "a+b%2Bc" and stays unambiguous.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "-_.", "~").replace("%20", "+"));
}

// PHP's rawurlencode: the same with "%20" for a blank.
QString phpRawUrlencode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "-_.", "~"));
}

// The host fills three places: the server to connect to, the WebSocket host and the TLS name. The
// display name comes last, after "#", which standardShareLinks relies on to swap it.
QString vlessLink(const char* host, const QString& name)
{
    const QString server = QString::fromLatin1(host);
    return QStringLiteral("vless://2b4e6f80-1c3d-4a5b-9e7f-0a1b2c3d4e5f@") + server +
           QStringLiteral(":443?encryption=none&type=ws&path=%2Fws&host=") + server +
           QStringLiteral("&security=tls&sni=") + server + QLatin1Char('#') + phpUrlencode(name);
}

QString route(const FakeRequest& request)
{
    return request.path.mid(1);  // "api/v1/…", as the framework names a route
}

}  // namespace

FakeAnswer FakePanel::frameworkError(int status, const QString& message)
{
    return FakeAnswer::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

FakeAnswer FakePanel::frameworkPage(int status)
{
    // A status other than 404 and 405 gets the "Server Error" title, while the page still shows
    // its own number.
    const QByteArray title = status == 404   ? "Not Found"
                             : status == 405 ? "Method Not Allowed"
                                             : "Server Error";
    return FakeAnswer::raw("<!DOCTYPE html><html lang=\"en\"><head><title>" + title +
                               "</title></head><body><div class=\"code\">" +
                               QByteArray::number(status) + "</div><div class=\"message\">" +
                               title + "</div></body></html>",
                           status);
}

QStringList FakePanel::standardShareLinks()
{
    const QString first = vlessLink("jp1.example.com", QStringLiteral("日本 东京 01"));
    // Keeps the link up to and including "#" and appends another name. The account entries thus
    // point at the same server as the first real one, and nothing but the name tells them apart.
    const auto copyOfFirst = [&](const QString& name) {
        return first.left(first.indexOf(QLatin1Char('#')) + 1) + phpUrlencode(name);
    };
    // The three account entries come before the real servers. The vless names write a blank as
    // "+", the trojan and ss names as "%20", so a reader of this list has to cope with both forms.
    return {copyOfFirst(QStringLiteral("剩余流量：190.69 GB")),
            copyOfFirst(QStringLiteral("距离下次重置剩余：12 天")),
            copyOfFirst(QStringLiteral("套餐到期：2027-01-01")),
            first,
            vlessLink("jp1-cf.example.com", QStringLiteral("日本 东京 01 [CF]")),
            QStringLiteral("trojan://2b4e6f80@198.51.100.11:443?allowInsecure=0"
                           "&peer=hk2.example.com&sni=hk2.example.com#") +
                phpRawUrlencode(QStringLiteral("香港 02")),
            QStringLiteral("ss://YWVzLTI1Ni1nY206Zm9vYmFy@198.51.100.12:8388#") +
                phpRawUrlencode(QStringLiteral("新加坡 03")),
            QStringLiteral("vless://2b4e6f80-1c3d-4a5b-9e7f-0a1b2c3d4e5f@198.51.100.14:443"
                           "?encryption=none&flow=xtls-rprx-vision&type=tcp&security=reality"
                           "&pbk=Ek0n4kF8wGgqZ8vLrJ3m2dQm8cG5yG3HqTtXvX9n0Hs&sid=6ba85179"
                           "&sni=www.example.com&fp=chrome#") +
                phpUrlencode(QStringLiteral("美国 洛杉矶 04"))};
}

void FakePanel::useStandardPanel(bool serviceAdditions)
{
    // routeRefusal reads these two flags on each request. Until the first is set it refuses
    // nothing.
    m_standardRoutes = true;
    m_serviceAdditions = serviceAdditions;
    // The links are joined with CR LF and then encoded as one block, so a client must decode the
    // whole body before it can split it into lines.
    setAnswer(path("/client/subscribe"),
              FakeAnswer::raw(standardShareLinks().join(QStringLiteral("\r\n")).toUtf8().toBase64(),
                              200, "text/plain; charset=utf-8"));
    const QJsonObject session{{QStringLiteral("token"), QStringLiteral("9f1c2e7a5b3d4c6e")},
                              {QStringLiteral("is_admin"), 0},
                              {QStringLiteral("auth_data"),
                               QStringLiteral("Bearer 17|x3Jm9QeC2vKpT8sLwYb5nR1aH6uD4fGz")}};
    setAnswer(path("/passport/auth/login"), FakeAnswer::data(session));
    // The session is captured by value because the handler runs long after this function has
    // returned. Two inputs are scripted to fail with status 400: the address is checked before the
    // code, so a request carrying both gets the address message. Other input gets the same session
    // as a login.
    setHandler(path("/passport/auth/register"), [session](const FakeRequest& request) {
        if (request.field(QStringLiteral("email")) == QLatin1String("taken@example.com"))
            return FakeAnswer::fail(QStringLiteral("邮箱已在系统中存在"), 400);
        if (request.field(QStringLiteral("email_code")) == QLatin1String("000000"))
            return FakeAnswer::fail(QStringLiteral("邮箱验证码有误"), 400);
        return FakeAnswer::data(session);
    });
    m_inviteCodes.clear();
    // The order's time is taken from the clock, 172800 seconds before this call, so it stays two
    // days old whenever the tests run. The order is appended to those already there, so a second
    // call would add it again.
    m_orders.append({QStringLiteral("2026030112340003"),
                     2,
                     QStringLiteral("reset_price"),
                     3,
                     1000,
                     QDateTime::currentSecsSinceEpoch() - 2 * 86400,
                     {}});
}

// An empty result means the request is not refused here and may go on to its answer.
std::optional<FakeAnswer> FakePanel::routeRefusal(const FakeRequest& request) const
{
    if (!m_standardRoutes)
        return std::nullopt;
    // Comes before the method check, so without the service's additions a path under "/tovira/" is
    // a 404 whatever its method.
    if (!m_serviceAdditions && request.path.startsWith(path("/tovira/")))
        return frameworkError(
            404, QStringLiteral("The route %1 could not be found.").arg(route(request)));
    // A path missing from the table passes, as does HEAD on a GET route, which the framework
    // accepts along with GET.
    const auto method = standardRouteMethods().constFind(request.path);
    if (method == standardRouteMethods().cend() || request.method == *method ||
        (*method == "GET" && request.method == "HEAD"))
        return std::nullopt;
    const QString supported =
        *method == "GET" ? QStringLiteral("GET, HEAD") : QString::fromLatin1(*method);
    // A POST to the plan list, for example, is told "Supported methods: GET, HEAD." The three
    // texts go in with a single arg() call: chained calls would also replace a "%2" that happens
    // to stand in the requested path.
    return frameworkError(405,
                          QStringLiteral("The %1 method is not supported for route %2. "
                                         "Supported methods: %3.")
                              .arg(QString::fromLatin1(request.method), route(request), supported));
}

}  // namespace tovira::test
