#include "engine/CoreConfig.h"
#include "engine/ShadowsocksLink.h"
#include "engine/ShareLink.h"
#include "engine/SocksLink.h"
#include "engine/VmessLink.h"

#include <QtTest>

using namespace tovira;

namespace {

QString pruned(nlohmann::ordered_json value)
{
    pruneEmpty(value);
    return QString::fromStdString(value.dump());
}

const QString kMux = QStringLiteral(R"("mux":{"enabled":false,"concurrency":8})");
const QString kId = QStringLiteral("b831381d-6324-4d53-ad4f-8cda48b30811");

// The tlsSettings a vless link gets before the builder cleans them.
QString vlessTls(const QString& serverName)
{
    return QStringLiteral(R"("tlsSettings":{"allowInsecure":true,"serverName":"%1","show":false,)"
                          R"("publicKey":"","shortId":"","spiderX":""})")
        .arg(serverName);
}

QString vmessLink(const QByteArray& json)
{
    return "vmess://" + QString::fromLatin1(json.toBase64());
}

}  // namespace

class TestShareLink : public QObject {
    Q_OBJECT

private slots:
    void outboundPerKind_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("outbound");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");

        const auto vless = [](const QString& address, int port, const QString& flow,
                              const QString& stream) {
            return QStringLiteral(R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{)"
                                  R"("address":"%1","port":%2,"users":[{"id":"%3",)"
                                  R"("security":"auto","level":8,"encryption":"none",)"
                                  R"("flow":"%4"}]}]},"streamSettings":{%5},%6})")
                .arg(address, QString::number(port), kId, flow, stream, kMux);
        };
        QTest::newRow("vless without query")
            << "vless://" + kId + "@node.example.com:443"
            << vless("node.example.com", 443, "",
                     R"("network":"tcp","security":"","tcpSettings":{"header":{"type":"none"}})")
            << "node.example.com" << 443;
        QTest::newRow("vless reality")
            << "vless://" + kId +
                   "@203.0.113.7:8443?encryption=none&flow=xtls-rprx-vision&security=reality"
                   "&sni=www.example.org&fp=chrome&pbk=SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc"
                   "&sid=6ba85179&spx=%2F&type=tcp&headerType=none#HK%2001"
            << vless(
                   "203.0.113.7", 8443, "xtls-rprx-vision",
                   R"("network":"tcp","security":"reality","tcpSettings":{"header":{"type":"none"}},)"
                   R"("realitySettings":{"allowInsecure":true,"serverName":"www.example.org",)"
                   R"("fingerprint":"chrome","show":false,)"
                   R"("publicKey":"SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc",)"
                   R"("shortId":"6ba85179","spiderX":"/"})")
            << "203.0.113.7" << 8443;
        QTest::newRow("vless ipv6 tls, no port")
            << "vless://" + kId + "@[2001:DB8::1]?security=tls"
            << vless(
                   "2001:db8::1", 443, "",
                   R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"none"}},)" +
                       vlessTls(""))
            << "2001:db8::1" << 443;

        const auto servers = [](const char* protocol, const QString& server,
                                const QString& stream) {
            return QStringLiteral(R"({"tag":"proxy","protocol":"%1","settings":{"servers":[{%2}]},)"
                                  R"("streamSettings":{%3},%4})")
                .arg(QLatin1String(protocol), server, stream, kMux);
        };
        QTest::newRow("trojan without query")
            << "trojan://secret@t.example.net#x"
            << servers("trojan",
                       R"("address":"t.example.net","method":"chacha20-poly1305","ota":false,)"
                       R"("password":"secret","port":443,"level":8,"flow":"")",
                       R"("network":"tcp","security":"tls","tlsSettings":{"allowInsecure":true,)"
                       R"("serverName":"","fingerprint":"randomized","show":false})")
            << "t.example.net" << 443;
        QTest::newRow("trojan ws, escaped password kept")
            << "trojan://p%40ss@T.Example.NET:8443?type=ws&host=cdn.example.net"
               "&path=%2Fws%3Fed%3D2048&flow=xtls-rprx-direct&fp=firefox"
            << servers(
                   "trojan",
                   R"("address":"t.example.net","method":"chacha20-poly1305","ota":false,)"
                   R"("password":"p%40ss","port":8443,"level":8,"flow":"xtls-rprx-direct")",
                   R"("network":"ws","security":"tls","wsSettings":{"path":"/ws?ed=2048",)"
                   R"("headers":{"Host":"cdn.example.net"}},"tlsSettings":{"allowInsecure":true,)"
                   R"("serverName":"cdn.example.net","fingerprint":"randomized","show":false})")
            << "t.example.net" << 8443;
        QTest::newRow("trojan security none")
            << "trojan://pw@t.example.net:443?security=none&sni=s.example"
            << servers(
                   "trojan",
                   R"("address":"t.example.net","method":"chacha20-poly1305","ota":false,)"
                   R"("password":"pw","port":443,"level":8,"flow":"")",
                   R"("network":"tcp","security":"none","tcpSettings":{"header":{"type":"none"}})")
            << "t.example.net" << 443;

        const auto ss = [&](const QString& method, const QString& password, int port,
                            const QString& stream) {
            return servers("shadowsocks",
                           QStringLiteral(R"("address":"h.example","method":"%1","ota":false,)"
                                          R"("password":"%2","port":%3,"level":8)")
                               .arg(method, password, QString::number(port)),
                           stream);
        };
        QTest::newRow("ss base64 with grpc and tls")
            << "ss://YWVzLTI1Ni1nY206cGE6c3M=@h.example:8388?type=grpc&serviceName=svc&mode=multi"
               "&host=g.example&security=tls&alpn=h2,http/1.1"
            << ss("aes-256-gcm", "pa:ss", 8388,
                  R"("network":"grpc","security":"tls","tlsSettings":{"allowInsecure":true,)"
                  R"("serverName":"g.example","alpn":["h2","http/1.1"],"show":false},)"
                  R"("grpcSettings":{"serviceName":"svc","multiMode":true})")
            << "h.example" << 8388;
        QTest::newRow("ss plain credentials fall back")
            << "ss://aes-128-gcm:secret@h.example:8388#n"
            << ss("none", "", 8388, R"("network":"tcp","security":"")") << "h.example" << 8388;
        QTest::newRow("ss url-safe unpadded, plugin query")
            << "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTpzM2NyP3Q-Pg@h.example:8388/"
               "?plugin=obfs-local%3Bobfs%3Dhttp#n"
            << ss("chacha20-ietf-poly1305", "s3cr?t>>", 8388,
                  R"("network":"tcp","security":"","tcpSettings":{"header":{"type":"none"}})")
            << "h.example" << 8388;
        QTest::newRow("ss without colon")
            << "ss://YWVzLTEyOC1nY20@h.example"
            << ss("aes-128-gcm", "", 443, R"("network":"tcp","security":"")") << "h.example" << 443;

        const auto socks = [](const QString& users, int port) {
            return QStringLiteral(
                       R"({"protocol":"socks","settings":{"servers":[{)"
                       R"("address":"s.example","level":8,"method":"chacha20-poly1305",)"
                       R"("ota":false,"password":"","port":%1,"users":[{%2}]}]},)"
                       R"("streamSettings":{"network":"tcp","security":""},"tag":"proxy",)"
                       R"("mux":{"concurrency":8,"enabled":false}})")
                .arg(QString::number(port), users);
        };
        QTest::newRow("socks with credentials")
            << "socks://55So5oi3OuWvhueggQ==@s.example:1080#x"
            << socks(R"("level":8,"user":"用户","pass":"密码")", 1080) << "s.example" << 1080;
        QTest::newRow("socks without credentials ignores query")
            << "socks://s.example?type=ws&security=tls" << socks(R"("level":8)", 443) << "s.example"
            << 443;

        const auto vmess = [](const QString& address, int port, const QString& user,
                              const QString& stream) {
            return QStringLiteral(R"({"tag":"proxy","protocol":"vmess","settings":{"vnext":[{)"
                                  R"("address":"%1","port":%2,"users":[{%3,"level":8,)"
                                  R"("encryption":"","flow":""}]}]},"streamSettings":{%4},%5})")
                .arg(address, QString::number(port), user, stream, kMux);
        };
        QTest::newRow("vmess ws tls")
            << "vmess://"
               "eyJ2IjoiMiIsInBzIjoiVVMgMDEiLCJhZGQiOiJ2LmV4YW1wbGUuY29tIiwicG9ydCI6IjQ0MyIsImlkIjo"
               "iYTM0ODJlODgtNjg2YS00YTU4LTgxMjYtOTljOWRmNjRiN2JmIiwiYWlkIjoiMCIsInNjeSI6IiIsIm5ldC"
               "I6IndzIiwidHlwZSI6Im5vbmUiLCJob3N0IjoiY2RuLmV4YW1wbGUuY29tIiwicGF0aCI6Ii9yYXkiLCJ0b"
               "HMiOiJ0bHMiLCJmcCI6IiIsImFscG4iOiJoMiJ9"
            << vmess("v.example.com", 443,
                     R"("id":"a3482e88-686a-4a58-8126-99c9df64b7bf","alterId":0,"security":"auto")",
                     R"("network":"ws","security":"tls","wsSettings":{"path":"/ray",)"
                     R"("headers":{"Host":"cdn.example.com"}},"tlsSettings":{"allowInsecure":true,)"
                     R"("serverName":"cdn.example.com","alpn":["h2"],"show":false})")
            << "v.example.com" << 443;
        QTest::newRow("vmess unpadded, unreadable port and aid")
            << "vmess://eyJwb3J0IjoiYWJjIiwiYWlkIjoieCIsInNjeSI6ImFlcy0xMjgtZ2NtIiwibmV0IjoidGNwIn0"
            << vmess("", 443, R"("id":"","alterId":0,"security":"aes-128-gcm")",
                     R"("network":"tcp","tcpSettings":{"header":{"type":"none"}})")
            << "" << 443;
        QTest::newRow("vmess kcp reality, numeric port")
            << "vmess://"
               "eyJhZGQiOiJrLmV4YW1wbGUiLCJwb3J0Ijo4MDgwLCJpZCI6ImlkMyIsImFpZCI6NCwibmV0Ijoia2NwIiw"
               "id"
               "HlwZSI6IndlY2hhdC12aWRlbyIsInBhdGgiOiJzZWVkeCIsInRscyI6InJlYWxpdHkiLCJmcCI6ImNocm9t"
               "ZSJ9"
            << vmess("k.example", 8080, R"("id":"id3","alterId":4,"security":"auto")",
                     R"("network":"kcp","security":"reality","kcpSettings":{"mtu":1350,"tti":50,)"
                     R"("uplinkCapacity":12,"downlinkCapacity":100,"congestion":false,)"
                     R"("readBufferSize":1,"writeBufferSize":1,"header":{"type":"wechat-video"},)"
                     R"("seed":"seedx"},"realitySettings":{"allowInsecure":true,"serverName":"",)"
                     R"("fingerprint":"chrome","show":false})")
            << "k.example" << 8080;
        QTest::newRow("vmess grpc, port and aid out of range")
            << "vmess://"
               "eyJhZGQiOiJxLmV4YW1wbGUiLCJwb3J0Ijo3MDAwMCwiYWlkIjoiOTk5OTk5OTk5OTkiLCJuZXQiOiJncnB"
               "j"
               "IiwicGF0aCI6InN2YyIsInR5cGUiOiJtdWx0aSIsImhvc3QiOiJnLmV4YW1wbGUiLCJ0bHMiOiJ0bHMifQ="
               "="
            << vmess("q.example", 443, R"("id":"","alterId":0,"security":"auto")",
                     R"("network":"grpc","security":"tls","tlsSettings":{"allowInsecure":true,)"
                     R"("serverName":"g.example","show":false},)"
                     R"("grpcSettings":{"serviceName":"svc","multiMode":true})")
            << "q.example" << 443;
        QTest::newRow("vmess h2, fractional port")
            << "vmess://"
               "eyJhZGQiOiJmLmV4YW1wbGUiLCJwb3J0Ijo4NDQzLjAsIm5ldCI6ImgyIiwiaG9zdCI6ImEuZXhhbXBsZSx"
               "i"
               "LmV4YW1wbGUifQ"
            << vmess(
                   "f.example", 443, R"("id":"","alterId":0,"security":"auto")",
                   R"("network":"h2","httpSettings":{"host":["a.example","b.example"],"path":"/"})")
            << "f.example" << 443;
    }
    void outboundPerKind()
    {
        QFETCH(QString, link);
        QFETCH(QString, outbound);
        QString error;
        const auto parsed = parseShareLink(link, &error);
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(parsed->link(), link);
        QCOMPARE(pruned(parsed->outbound()), outbound);
        QTEST(parsed->serverAddress(), "address");
        QTEST(parsed->serverPort(), "port");
    }

    // Every transport and the default server name it hands to TLS.
    void vlessStreamSettings_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stream");

        const QString header = QStringLiteral(
            R"("headers":{"Host":%1,"User-Agent":["Mozilla/5.0 (Windows NT 10.0; WOW64) )"
            R"(AppleWebKit/537.36 (KHTML, like Gecko) Chrome/53.0.2785.143 Safari/537.36",)"
            R"("Mozilla/5.0 (iPhone; CPU iPhone OS 10_0_2 like Mac OS X) AppleWebKit/601.1 )"
            R"((KHTML, like Gecko) CriOS/53.0.2785.109 Mobile/14A456 Safari/601.1.46"],)"
            R"("Accept-Encoding":["gzip, deflate"],"Connection":["keep-alive"],)"
            R"("Pragma":"no-cache"},"version":"1.1","method":"GET")");
        QTest::newRow("tcp http, two hosts, no path")
            << "type=tcp&headerType=http&host=a.example,b.example&security=tls"
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"http",)"
               R"("request":{"path":["/"],)" +
                   header.arg(R"(["a.example","b.example"])") + "}}}," + vlessTls("a.example");
        QTest::newRow("tcp http, paths, no host")
            << "type=tcp&headerType=http&path=/a,/b&security=tls"
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"http",)"
               R"("request":{"path":["/a","/b"],)" +
                   header.arg(R"("")") + "}}}," + vlessTls("");
        QTest::newRow("tcp http, empty host and path")
            << "headerType=http&host=&path=&security=tls"
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"http"}},)" +
                   vlessTls("");
        QTest::newRow("tcp plain host is the server name")
            << "host=plain.example&security=tls"
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"none"}},)" +
                   vlessTls("plain.example");
        QTest::newRow("kcp")
            << "type=kcp&headerType=wechat-video&seed=abc&host=k.example&security=tls"
            << R"("network":"kcp","security":"tls","kcpSettings":{"mtu":1350,)"
               R"("tti":50,"uplinkCapacity":12,"downlinkCapacity":100,)"
               R"("congestion":false,"readBufferSize":1,"writeBufferSize":1,)"
               R"("header":{"type":"wechat-video"},"seed":"abc"},)" +
                   vlessTls("");
        QTest::newRow("kcp empty seed")
            << "type=kcp&seed="
            << R"("network":"kcp","security":"","kcpSettings":{"mtu":1350,"tti":50,)"
               R"("uplinkCapacity":12,"downlinkCapacity":100,"congestion":false,)"
               R"("readBufferSize":1,"writeBufferSize":1,"header":{"type":"none"}})";
        QTest::newRow("ws with path and host")
            << "type=ws&host=w.example&path=%2Fws&security=tls"
            << R"("network":"ws","security":"tls","wsSettings":{"path":"/ws",)"
               R"("headers":{"Host":"w.example"}},)" +
                   vlessTls("w.example");
        QTest::newRow("ws bare")
            << "type=ws&security=tls"
            << R"("network":"ws","security":"tls","wsSettings":{"path":"/","headers":{"Host":""}},)" +
                   vlessTls("");
        QTest::newRow("sni wins over host")
            << "type=ws&host=w.example&sni=s.example&security=tls"
            << R"("network":"ws","security":"tls","wsSettings":{"path":"/",)"
               R"("headers":{"Host":"w.example"}},)" +
                   vlessTls("s.example");
        QTest::newRow("h2") << "type=h2&host=x.example,y.example&path=/h&security=tls"
                            << R"("network":"h2","security":"tls",)"
                               R"("httpSettings":{"host":["x.example","y.example"],"path":"/h"},)" +
                                   vlessTls("x.example");
        QTest::newRow("http is h2") << "type=http"
                                    << R"("network":"h2","security":"","httpSettings":{"host":"",)"
                                       R"("path":"/"})";
        QTest::newRow("quic")
            << "type=quic&quicSecurity=aes-128-gcm&key=k&headerType=srtp&host=q.example&security="
               "tls"
            << R"("network":"quic","security":"tls",)" + vlessTls("") +
                   R"(,"quicSettings":{"security":"aes-128-gcm","key":"k","header":{"type":"srtp"}})";
        QTest::newRow("quic defaults")
            << "type=quic"
            << R"("network":"quic","security":"","quicSettings":{"security":"none","key":"",)"
               R"("header":{"type":"none"}})";
        QTest::newRow("grpc multi")
            << "type=grpc&serviceName=svc&mode=multi&host=g.example&security=tls"
            << R"("network":"grpc","security":"tls",)" + vlessTls("g.example") +
                   R"(,"grpcSettings":{"serviceName":"svc","multiMode":true})";
        QTest::newRow("grpc gun")
            << "type=grpc&mode=gun"
            << R"("network":"grpc","security":"","grpcSettings":{"serviceName":"","multiMode":false})";
        QTest::newRow("unknown network") << "type=xhttp&host=z.example&security=tls"
                                         << R"("network":"xhttp","security":"tls",)" + vlessTls("");
        QTest::newRow("empty network") << "type="
                                       << R"("network":"","security":"")";
        QTest::newRow("tls alpn and fingerprint")
            << "security=tls&alpn=h2,http/1.1&fp=chrome&sni=s.example"
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"none"}},)"
               R"("tlsSettings":{"allowInsecure":true,"serverName":"s.example",)"
               R"("alpn":["h2","http/1.1"],"fingerprint":"chrome","show":false,)"
               R"("publicKey":"","shortId":"","spiderX":""})";
        QTest::newRow("empty alpn is none")
            << "security=tls&alpn="
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"none"}},)" +
                   vlessTls("");
        QTest::newRow("form decoding: plus, escapes, last repeat wins")
            << "type=ws&path=%2Fa+b%20c&host=first.example&host=last.example"
            << R"("network":"ws","security":"","wsSettings":{"path":"/a b c",)"
               R"("headers":{"Host":"last.example"}})";
        QTest::newRow("broken escape kept, bad utf-8 replaced")
            << "type=ws&path=%zz/%ff&host=%E4%B8%AD.example"
            << R"("network":"ws","security":"","wsSettings":{"path":"%zz/�",)"
               R"("headers":{"Host":"中.example"}})";
    }
    void vlessStreamSettings()
    {
        QFETCH(QString, query);
        QFETCH(QString, stream);
        const auto parsed = parseShareLink("vless://" + kId + "@v.example:443?" + query + "#n");
        QVERIFY(parsed);
        QCOMPARE(pruned(parsed->streamSettings()), "{" + stream + "}");
    }

    // Nulls stay in place until the builder prunes them.
    void outboundKeepsTemplateKeys()
    {
        const auto parsed =
            parseShareLink(QStringLiteral("ss://YWVzLTI1Ni1nY206cGE6c3M=@h.example:1"));
        QVERIFY(parsed);
        QCOMPARE(QString::fromStdString(parsed->outbound().dump()),
                 QStringLiteral(
                     R"({"tag":"proxy","protocol":"shadowsocks","settings":{"vnext":null,)"
                     R"("servers":[{"address":"h.example","method":"aes-256-gcm","ota":false,)"
                     R"("password":"pa:ss","port":1,"level":8,"email":null,"flow":null,)"
                     R"("ivCheck":null,"users":null}],"response":null,"network":null,)"
                     R"("address":null,"port":null,"domainStrategy":null,"redirect":null,)"
                     R"("userLevel":null,"inboundTag":null,"secretKey":null,"peers":null},)"
                     R"("streamSettings":{"network":"tcp","security":"","tcpSettings":null,)"
                     R"("kcpSettings":null,"wsSettings":null,"httpSettings":null,)"
                     R"("tlsSettings":null,"quicSettings":null,"realitySettings":null,)"
                     R"("grpcSettings":null,"dsSettings":null,"sockopt":null},)"
                     R"("proxySettings":null,"sendThrough":null,"mux":{"enabled":false,)"
                     R"("concurrency":8}})"));
        auto* ss = dynamic_cast<const ShadowsocksLink*>(parsed.get());
        QVERIFY(ss);
        QCOMPARE(ss->method(), QStringLiteral("aes-256-gcm"));
        QCOMPARE(ss->uri().userInfo, QStringLiteral("YWVzLTI1Ni1nY206cGE6c3M="));
    }

    void rejectedLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("url is invalid");
        QTest::newRow("empty") << "" << invalid;
        QTest::newRow("no separator") << "vless:/" + kId + "@h.example:443" << invalid;
        QTest::newRow("other scheme") << "http://h.example/" << invalid;
        QTest::newRow("capital scheme") << "VLESS://" + kId + "@h.example:443" << invalid;
        QTest::newRow("capital vmess") << "Vmess://eyJuZXQiOiJ3cyJ9" << invalid;
        QTest::newRow("port out of range") << "vless://" + kId + "@h.example:99999" << invalid;
        QTest::newRow("port not numeric") << "trojan://pw@h.example:https" << invalid;
        QTest::newRow("negative port") << "ss://YWVzLTEyOC1nY20@h.example:-1" << invalid;
        QTest::newRow("bad ipv6") << "trojan://pw@[zz]:443" << invalid;
        QTest::newRow("blank in host") << "vless://" + kId + "@h example:443" << invalid;
        QTest::newRow("vmess not base64") << "vmess://!!!" << invalid;
        QTest::newRow("vmess base64 with blanks") << "vmess://eyJuZXQi OiJ3cyJ9" << invalid;
        QTest::newRow("vmess truncated") << "vmess://eyJuZXQiOiJ3cyIsImFkZCI6In" << invalid;
        QTest::newRow("vmess array") << "vmess://WzEsMl0=" << invalid;
        QTest::newRow("vmess bad utf-8") << "vmess:////4=" << invalid;
        QTest::newRow("vmess without net") << "vmess://eyJhZGQiOiJhIn0="
                                           << "vmess field \"net\" is missing or not text";
        QTest::newRow("vmess numeric net") << "vmess://eyJuZXQiOjV9"
                                           << "vmess field \"net\" is missing or not text";
        QTest::newRow("vmess list path") << "vmess://eyJuZXQiOiJ3cyIsInBhdGgiOlsxXX0="
                                         << "vmess field \"path\" is not text";
        QTest::newRow("socks not base64") << "socks://us%20er:pass@h.example:1080"
                                          << "socks credentials are not valid Base64";
        QTest::newRow("socks unpadded") << "socks://dXNlcjpwYQ@h.example:1080"
                                        << "socks credentials are not valid Base64";
        QTest::newRow("socks without colon") << "socks://dXNlcg==@h.example:1080"
                                             << "socks credentials have no \":\"";
        QTest::newRow("socks bad utf-8") << "socks://wzooww==@h.example:1080"
                                         << "socks credentials are not valid UTF-8";
    }
    void rejectedLinks()
    {
        QFETCH(QString, link);
        QString error = QStringLiteral("unset");
        QVERIFY(!parseShareLink(link, &error));
        QTEST(error, "error");
        QCOMPARE(buildCoreConfig(link, &error), std::nullopt);
        QTEST(error, "error");
    }

    // Hostile input ends in a link or an error, without a crash or a long stall.
    void hostileInput_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("long host") << "vless://id@" + QString(1 << 20, QLatin1Char('a')) + ":443";
        QTest::newRow("long query")
            << "vless://id@h.example:443?" + QString(1 << 18, QLatin1Char('&')) + "type=ws";
        QTest::newRow("deep vmess json")
            << vmessLink(QByteArray(100000, '[') + QByteArray(100000, ']'));
        QTest::newRow("deep vmess field") << vmessLink(
            R"({"net":"tcp","aid":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}");
        QTest::newRow("control characters")
            << QStringLiteral("vless://i\x01d@h.example:1?path=\x7f");
        QTest::newRow("lone surrogate") << "trojan://pw@h.example?host=" + QString(QChar(0xD800));
    }
    void hostileInput()
    {
        QFETCH(QString, link);
        QString error;
        const auto config = buildCoreConfig(link, &error);
        if (config)
            QVERIFY(nlohmann::json::accept(config->toStdString()));
        else
            QVERIFY(!error.isEmpty());
    }

    void socksFields()
    {
        const auto parsed = parseShareLink(QStringLiteral("socks://dXNlcjpwYXNz@s.example:1080"));
        const auto* socks = dynamic_cast<const SocksLink*>(parsed.get());
        QVERIFY(socks);
        QCOMPARE(socks->user(), QStringLiteral("user"));
        QCOMPARE(socks->pass(), QStringLiteral("pass"));
        const auto bare = parseShareLink(QStringLiteral("socks://s.example:1080"));
        QCOMPARE(static_cast<const SocksLink&>(*bare).user(), std::nullopt);
    }

    void tryParseUri_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("link") << "vless://id@h.example:443?type=ws#名字 01" << true;
        QTest::newRow("bad port") << "vless://id@h.example:4x3" << false;
        QTest::newRow("bad host") << "trojan://pw@[::zz]" << false;
    }
    void tryParseUri()
    {
        QFETCH(QString, text);
        QTEST(tovira::tryParseUri(text).has_value(), "valid");
    }

    void nodeNameFromLink_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("encoded utf-8 fragment")
            << "vless://id@h.example:443?type=ws#%E9%A6%99%E6%B8%AF%2001"
            << "香港 01";
        QTest::newRow("raw fragment") << "trojan://pw@h.example#日本 A+B"
                                      << "日本 A+B";
        QTest::newRow("only the first #") << "ss://x@h#a#b"
                                          << "a#b";
        QTest::newRow("broken escape") << "ss://x@h#100%"
                                       << "100%";
        QTest::newRow("bad escape") << "ss://x@h#%zz-1"
                                    << "%zz-1";
        QTest::newRow("escape of bad utf-8") << "ss://x@h#%E9%A6"
                                             << "%E9%A6";
        QTest::newRow("no fragment") << "vless://id@h.example:443"
                                     << "节点";
        QTest::newRow("empty fragment") << "vless://id@h.example:443#"
                                        << "";
        QTest::newRow("vmess ps") << "vmess://eyJwcyI6ICLpppnmuK8gMDEiLCAibmV0IjogIndzIn0="
                                  << "香港 01";
        QTest::newRow("vmess url-safe, broken lines")
            << "vmess://eyJwcyI6ICLml6XmnKw_PiIsIC\r\nJuZXQiOiAidGNwIn0"
            << "日本?>";
        QTest::newRow("vmess without ps") << "vmess://eyJuZXQiOiJ3cyJ9"
                                          << "节点";
        QTest::newRow("vmess not base64") << "vmess://#name"
                                          << "节点";
        QTest::newRow("vmess array") << "vmess://WzEsMl0="
                                     << "节点";
    }
    void nodeNameFromLink()
    {
        QFETCH(QString, line);
        QTEST(tovira::nodeNameFromLink(line), "name");
    }

    void normalizeBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("padded") << "aGVsbG8gd29ybGQ="
                                << "hello world";
        QTest::newRow("unpadded") << "aGVsbG8gd29ybGQ"
                                  << "hello world";
        QTest::newRow("url-safe") << "c3Vic2NyaXB0aW9uPz4-"
                                  << "subscription?>>";
        QTest::newRow("standard") << "c3Vic2NyaXB0aW9uPz4+"
                                  << "subscription?>>";
        QTest::newRow("broken by white space") << " aGVs\nbG8g\r\nd29y\tbGQ= \n"
                                               << "hello world";
        QTest::newRow("malformed utf-8 replaced") << "b2v/b2s="
                                                  << "ok\uFFFDok";
        QTest::newRow("not base64") << "vless://id@h:1"
                                    << "";
        QTest::newRow("one stray letter") << "aGVsbG8gd"
                                          << "";
        QTest::newRow("padding inside") << "YQ==YQ=="
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalizeBase64()
    {
        QFETCH(QString, text);
        QTEST(tovira::normalizeBase64(text), "decoded");
    }
};

QTEST_GUILESS_MAIN(TestShareLink)
#include "tst_sharelink.moc"
