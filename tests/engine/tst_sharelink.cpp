#include "app/base/Localisation.h"
#include "engine/CoreConfig.h"
#include "engine/ShadowsocksLink.h"
#include "engine/ShareLink.h"
#include "engine/SocksLink.h"
#include "engine/VmessLink.h"

#include <QtTest>

using namespace tovira;
using Json = nlohmann::ordered_json;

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

QString vmessLink(const QByteArray& json,
                  QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return "vmess://" + QString::fromLatin1(json.toBase64(options));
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
        QTest::newRow("trojan ws, escaped password decoded")
            << "trojan://p%40ss@T.Example.NET:8443?type=ws&host=cdn.example.net"
               "&path=%2Fws%3Fed%3D2048&flow=xtls-rprx-direct&fp=firefox"
            << servers(
                   "trojan",
                   R"("address":"t.example.net","method":"chacha20-poly1305","ota":false,)"
                   R"("password":"p@ss","port":8443,"level":8,"flow":"xtls-rprx-direct")",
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
        QTest::newRow("ss plain credentials")
            << "ss://aes-128-gcm:secret@h.example:8388#n"
            << ss("aes-128-gcm", "secret", 8388, R"("network":"tcp","security":"")") << "h.example"
            << 8388;
        QTest::newRow("ss url-safe unpadded, empty plugin")
            << "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTpzM2NyP3Q-Pg@h.example:8388/"
               "?plugin=#n"
            << ss("chacha20-ietf-poly1305", "s3cr?t>>", 8388,
                  R"("network":"tcp","security":"","tcpSettings":{"header":{"type":"none"}})")
            << "h.example" << 8388;
        QTest::newRow("ss without port")
            << "ss://YWVzLTEyOC1nY206cw@h.example"
            << ss("aes-128-gcm", "s", 443, R"("network":"tcp","security":"")") << "h.example"
            << 443;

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
            << vmessLink(R"({"add":"u.example","port":"abc","id":"id1","aid":"x",)"
                         R"("scy":"aes-128-gcm","net":"tcp"})",
                         QByteArray::OmitTrailingEquals)
            << vmess("u.example", 443, R"("id":"id1","alterId":0,"security":"aes-128-gcm")",
                     R"("network":"tcp","tcpSettings":{"header":{"type":"none"}})")
            << "u.example" << 443;
        QTest::newRow("vmess kcp tls, numeric port")
            << vmessLink(R"({"add":"k.example","port":8080,"id":"id3","aid":4,"net":"kcp",)"
                         R"("type":"wechat-video","path":"seedx","tls":"tls","fp":"chrome"})")
            << vmess("k.example", 8080, R"("id":"id3","alterId":4,"security":"auto")",
                     R"("network":"kcp","security":"tls","kcpSettings":{"mtu":1350,"tti":50,)"
                     R"("uplinkCapacity":12,"downlinkCapacity":100,"congestion":false,)"
                     R"("readBufferSize":1,"writeBufferSize":1,"header":{"type":"wechat-video"},)"
                     R"("seed":"seedx"},"tlsSettings":{"allowInsecure":true,"serverName":"",)"
                     R"("fingerprint":"chrome","show":false})")
            << "k.example" << 8080;
        QTest::newRow("vmess grpc, aid out of range")
            << vmessLink(
                   R"({"add":"q.example","port":443,"id":"id2","aid":"99999999999",)"
                   R"("net":"grpc","path":"svc","type":"multi","host":"g.example","tls":"tls"})")
            << vmess("q.example", 443, R"("id":"id2","alterId":0,"security":"auto")",
                     R"("network":"grpc","security":"tls","tlsSettings":{"allowInsecure":true,)"
                     R"("serverName":"g.example","show":false},)"
                     R"("grpcSettings":{"serviceName":"svc","multiMode":true,)"
                     R"("authority":"g.example"})")
            << "q.example" << 443;
        QTest::newRow("vmess h2, fractional port")
            << vmessLink(R"({"add":"f.example","port":8443.0,"id":"id4","net":"h2",)"
                         R"("host":"a.example,b.example"})")
            << vmess(
                   "f.example", 443, R"("id":"id4","alterId":0,"security":"auto")",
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
        // Plain mKCP without a seed, with its header type.
        const auto kcp = [](const char* headerType) {
            return QStringLiteral(R"("network":"kcp","security":"","kcpSettings":{"mtu":1350,)"
                                  R"("tti":50,"uplinkCapacity":12,"downlinkCapacity":100,)"
                                  R"("congestion":false,"readBufferSize":1,"writeBufferSize":1,)"
                                  R"("header":{"type":"%1"}})")
                .arg(QLatin1String(headerType));
        };
        QTest::newRow("kcp empty seed") << "type=kcp&seed=" << kcp("none");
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
        QTest::newRow("grpc multi")
            << "type=grpc&serviceName=svc&mode=multi&host=g.example&security=tls"
            << R"("network":"grpc","security":"tls",)" + vlessTls("g.example") +
                   R"(,"grpcSettings":{"serviceName":"svc","multiMode":true})";
        QTest::newRow("grpc gun")
            << "type=grpc&mode=gun"
            << R"("network":"grpc","security":"","grpcSettings":{"serviceName":"","multiMode":false})";
        QTest::newRow("httpupgrade")
            << "type=httpupgrade&host=u.example&path=%2Fup&security=tls"
            << R"("network":"httpupgrade","security":"tls",)" + vlessTls("u.example") +
                   R"(,"httpupgradeSettings":{"path":"/up","host":"u.example"})";
        QTest::newRow("httpupgrade bare")
            << "type=httpupgrade"
            << R"("network":"httpupgrade","security":"","httpupgradeSettings":{"path":"/","host":""})";
        QTest::newRow("xhttp") << "type=xhttp&host=z.example&path=/x&mode=stream-one&security=tls"
                               << R"("network":"xhttp","security":"tls",)" + vlessTls("z.example") +
                                      R"(,"xhttpSettings":{"path":"/x","host":"z.example",)"
                                      R"("mode":"stream-one"})";
        QTest::newRow("splithttp") << "type=splithttp&path=/s&mode=packet-up"
                                   << R"("network":"splithttp","security":"",)"
                                      R"("splithttpSettings":{"path":"/s","host":"",)"
                                      R"("mode":"packet-up"})";
        QTest::newRow("grpc authority")
            << "type=grpc&serviceName=svc&authority=a.example&security=tls&sni=s.example"
            << R"("network":"grpc","security":"tls",)" + vlessTls("s.example") +
                   R"(,"grpcSettings":{"serviceName":"svc","multiMode":false,)"
                   R"("authority":"a.example"})";
        // The names the core also reads for tcp, kcp and ws, written as the
        // names that every core reads; an empty type is the default, tcp.
        QTest::newRow("raw is tcp, its http header kept")
            << "type=raw&headerType=http&host=r.example&security=tls"
            << R"("network":"tcp","security":"tls","tcpSettings":{"header":{"type":"http",)"
               R"("request":{"path":["/"],)" +
                   header.arg(R"(["r.example"])") + "}}}," + vlessTls("r.example");
        QTest::newRow("mkcp is kcp") << "type=mkcp&headerType=dns" << kcp("dns");
        for (const char* type : {"srtp", "utp", "wechat-video", "dtls", "wireguard"})
            QTest::newRow(qPrintable(QStringLiteral("kcp header %1").arg(QLatin1String(type))))
                << "type=kcp&headerType=" + QString::fromLatin1(type) << kcp(type);
        QTest::newRow("websocket is ws")
            << "type=websocket&path=%2Fw"
            << R"("network":"ws","security":"","wsSettings":{"path":"/w","headers":{"Host":""}})";
        QTest::newRow("empty network is tcp")
            << "type="
            << R"("network":"tcp","security":"","tcpSettings":{"header":{"type":"none"}})";
        QTest::newRow("security none")
            << "security=none"
            << R"("network":"tcp","security":"none","tcpSettings":{"header":{"type":"none"}})";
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

    // Links as the share-link standards and the converters behind real
    // subscriptions write them, and the fields each gives in the proxy
    // outbound of the configuration built from it. Keys are JSON pointers into
    // that outbound, shortened: "S/" the server entry (ss, trojan, socks),
    // "V/" the vnext server and "U/" its user (vless, vmess), "T/" the stream
    // settings; null means the key is absent.
    void standardLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("fields");
        const auto row = [](const char* name, const QString& link, const char* fields) {
            QTest::newRow(name) << link << QString::fromUtf8(fields);
        };
        const QString pbk = QStringLiteral("SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc");

        // SIP002, its own examples first.
        row("ss: SIP002 example 1, Base64 user-info",
            "ss://YWVzLTEyOC1nY206dGVzdA@192.168.100.1:8888#Example1",
            R"({"S/address":"192.168.100.1","S/port":8888,"S/method":"aes-128-gcm",)"
            R"("S/password":"test"})");
        row("ss: SIP002 example 3, plain 2022 user-info",
            "ss://2022-blake3-aes-256-gcm:YctPZ6U7xPPcU%2Bgp3u%2B0tx%2FtRizJN9K8y%2BuKlW2qjlI%3D"
            "@192.168.100.1:8888#Example3",
            R"({"S/address":"192.168.100.1","S/port":8888,"S/method":"2022-blake3-aes-256-gcm",)"
            R"("S/password":"YctPZ6U7xPPcU+gp3u+0tx/tRizJN9K8y+uKlW2qjlI="})");
        row("ss: Base64 user-info with escaped padding",
            "ss://YWVzLTEyOC1nY206dGVzdA%3D%3D@192.168.100.1:8888/#x",
            R"({"S/method":"aes-128-gcm","S/password":"test"})");
        row("ss: plain user-info, escaped password",
            "ss://chacha20-ietf-poly1305:p%40ss%3Aw%2Frd%20%E5%AF%86@h.example:8388#x",
            R"({"S/method":"chacha20-ietf-poly1305","S/password":"p@ss:w/rd 密"})");
        row("ss: older whole-link form",
            "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTp0ZXN0LyFAIzpAMTkyLjE2OC4xMDAuMTo4ODg4"
            "#example-server",
            R"({"S/address":"192.168.100.1","S/port":8888,"S/method":"chacha20-ietf-poly1305",)"
            "\"S/password\":\"test/!@#:\"}");
        row("ss: older form encoded with its line feed",
            "ss://YWVzLTEyOC1nY206c2VjcmV0QDE5OC41MS4xMDAuMzo4Mzg4Cg==#n",
            R"({"S/address":"198.51.100.3","S/port":8388,"S/method":"aes-128-gcm",)"
            R"("S/password":"secret"})");
        row("ss: older form, padded, bare IPv6, with query",
            "ss://YWVzLTI1Ni1nY206c2VjcmV0QDIwMDE6ZGI4OjoxOjgzODg=?type=ws&path=%2Fw#n",
            R"({"S/address":"2001:db8::1","S/port":8388,"S/method":"aes-256-gcm",)"
            R"("S/password":"secret","T/network":"ws","T/wsSettings/path":"/w"})");

        // Trojan's URL (the password URL-encoded), and the forms clients share.
        row("trojan: trojan-gfw URL", "trojan://password1@example.com:443",
            R"({"S/address":"example.com","S/port":443,"S/password":"password1",)"
            R"("T/security":"tls","T/tlsSettings/fingerprint":"randomized"})");
        row("trojan: escaped reserved characters", "trojan://p%40ss%3Aword%2F123@h.example:443#n",
            R"({"S/password":"p@ss:word/123"})");
        row("trojan: escaped UTF-8", "trojan://password-%E5%AF%86%E7%A0%81@h.example:443",
            R"({"S/password":"password-密码"})");
        row("trojan: a colon belongs to the password", "trojan://1:2@example.com:443#foobar",
            R"({"S/password":"1:2"})");
        row("trojan: escaped percent sign", "trojan://%25@example.com:443",
            R"({"S/password":"%"})");
        row("trojan: allowInsecure is not honoured",
            "trojan://pw@h.example:443?security=tls&sni=s.example&allowInsecure=1",
            R"({"T/tlsSettings/serverName":"s.example","T/tlsSettings/allowInsecure":null})");
        row("trojan: Trojan-Go style ws",
            "trojan://password1234@google.com?sni=microsoft.com&type=ws&host=youtube.com"
            "&path=%2Fgo",
            R"({"S/port":443,"T/network":"ws","T/wsSettings/path":"/go",)"
            R"("T/wsSettings/headers/Host":"youtube.com","T/tlsSettings/serverName":"microsoft.com"})");
        row("trojan: REALITY",
            "trojan://pw@203.0.113.7:443?security=reality&sni=www.example.org&fp=chrome&pbk=" +
                pbk + "&sid=6ba85179&spx=%2F&type=tcp#n",
            R"({"T/security":"reality","T/tlsSettings":null,)"
            R"("T/realitySettings/serverName":"www.example.org",)"
            R"("T/realitySettings/fingerprint":"chrome",)"
            R"("T/realitySettings/publicKey":"SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc",)"
            R"("T/realitySettings/shortId":"6ba85179","T/realitySettings/spiderX":"/"})");
        row("trojan: REALITY without fp or sid",
            "trojan://pw@203.0.113.7:443?security=reality&sni=www.example.org&pbk=" + pbk,
            R"({"T/realitySettings/fingerprint":"randomized","T/realitySettings/shortId":"",)"
            R"("T/realitySettings/publicKey":"SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc"})");
        row("trojan: gRPC authority",
            "trojan://pw@h.example:443?type=grpc&serviceName=svc&authority=a.example&sni=s.example",
            R"({"T/grpcSettings/serviceName":"svc","T/grpcSettings/authority":"a.example",)"
            R"("T/tlsSettings/serverName":"s.example"})");

        // The VLESS share-link proposal's own examples, then its later transports.
        row("vless: proposal, mKCP seed",
            "vless://399ce595-894d-4d40-add1-7d87f1a3bd10@qv2ray.net:50288?type=kcp"
            "&seed=69f04be3-d64e-45a3-8550-af3172c63055#VLESSmKCPSeed",
            R"({"V/address":"qv2ray.net","V/port":50288,)"
            R"("U/id":"399ce595-894d-4d40-add1-7d87f1a3bd10","U/encryption":"none",)"
            R"("T/network":"kcp","T/kcpSettings/seed":"69f04be3-d64e-45a3-8550-af3172c63055"})");
        row("vless: proposal, ws tls",
            "vless://44efe52b-e143-46b5-a9e7-aadbfd77eb9c@qv2ray.net:6939?type=ws&security=tls"
            "&host=qv2ray.net&path=%2Fsomewhere#name",
            R"({"T/wsSettings/path":"/somewhere","T/wsSettings/headers/Host":"qv2ray.net",)"
            R"("T/tlsSettings/serverName":"qv2ray.net"})");
        row("vless: proposal, tcp tls sni",
            "vless://c7199cd9-964b-4321-9d33-842b6fcec068@qv2ray.net:64338?encryption=none"
            "&security=tls&sni=fastgit.org#VLESSTCPTLSSNI",
            R"({"T/network":"tcp","T/tlsSettings/serverName":"fastgit.org"})");
        row("vless: escaped custom id",
            "vless://%E6%88%91%E7%88%B1%F0%9F%8D%89%E8%80%81%E5%B8%881314@h.example:443"
            "?security=tls",
            R"({"U/id":"我爱🍉老师1314"})");
        row("vless: httpupgrade",
            "vless://" + kId +
                "@h.example:443?type=httpupgrade&host=cdn.example&path=%2Fup%3Fed%3D2048"
                "&security=tls",
            R"({"T/network":"httpupgrade","T/httpupgradeSettings/path":"/up?ed=2048",)"
            R"("T/httpupgradeSettings/host":"cdn.example","T/tlsSettings/serverName":"cdn.example"})");
        row("vless: xhttp over REALITY",
            "vless://" + kId +
                "@203.0.113.7:443?type=xhttp&path=%2Fxh&mode=auto&security=reality"
                "&sni=www.example.org&fp=chrome&sid=01&pbk=" +
                pbk,
            R"({"T/network":"xhttp","T/xhttpSettings/path":"/xh","T/xhttpSettings/mode":"auto",)"
            R"("T/realitySettings/serverName":"www.example.org",)"
            R"("T/realitySettings/publicKey":"SbVKOEMjK0sIlbwg4akyBg5mL5KZwwB-ed4eEE7YnRc"})");
        row("vless: splithttp",
            "vless://" + kId +
                "@h.example:443?type=splithttp&path=%2Fsp&host=cdn.example&mode=stream-up"
                "&security=tls",
            R"({"T/network":"splithttp","T/splithttpSettings/path":"/sp",)"
            R"("T/splithttpSettings/host":"cdn.example","T/splithttpSettings/mode":"stream-up",)"
            R"("T/tlsSettings/serverName":"cdn.example"})");

        // v2rayN's VMess JSON form.
        row("vmess: v2rayN form with every key",
            vmessLink(R"({"v":"2","ps":"name","add":"111.111.111.111","port":"32000",)"
                      R"("id":"1386f85e-657b-4d6e-9d56-78badb75e1fd","aid":"100","scy":"zero",)"
                      R"("net":"tcp","type":"none","host":"www.bbb.com","path":"/","tls":"tls",)"
                      R"("sni":"www.ccc.com","alpn":"h2","fp":"chrome"})"),
            R"({"V/address":"111.111.111.111","V/port":32000,)"
            R"("U/id":"1386f85e-657b-4d6e-9d56-78badb75e1fd","U/alterId":100,"U/security":"zero",)"
            R"("T/network":"tcp","T/tlsSettings/serverName":"www.ccc.com",)"
            R"("T/tlsSettings/alpn":["h2"],"T/tlsSettings/fingerprint":"chrome"})");
        row("vmess: ws, sni apart from the host",
            vmessLink(R"({"add":"v.example","port":"443","id":"i","net":"ws","host":"cdn.example",)"
                      R"("path":"/ray","tls":"tls","sni":"real.example"})"),
            R"({"T/wsSettings/headers/Host":"cdn.example","T/tlsSettings/serverName":"real.example"})");
        row("vmess: empty sni keeps the host",
            vmessLink(R"({"add":"v.example","port":"443","id":"i","net":"ws","host":"cdn.example",)"
                      R"("tls":"tls","sni":""})"),
            R"({"T/tlsSettings/serverName":"cdn.example"})");
        row("vmess: without net", vmessLink(R"({"add":"v.example","port":"443","id":"i"})"),
            R"({"T/network":"tcp","T/tcpSettings/header/type":"none"})");
        row("vmess: empty net", vmessLink(R"({"add":"v.example","id":"i","net":""})"),
            R"({"T/network":"tcp"})");
        row("vmess: a name after the payload",
            vmessLink(R"({"add":"v.example","port":"8443","id":"i","net":"tcp"})") + "#HK%2001",
            R"({"V/address":"v.example","V/port":8443})");
        row("vmess: gRPC, the authority in host",
            vmessLink(R"({"v":"2","ps":"g","add":"v.example","port":"443","id":"i","net":"grpc",)"
                      R"("type":"gun","host":"a.example","path":"svc","tls":"tls",)"
                      R"("sni":"s.example"})"),
            R"({"T/network":"grpc","T/grpcSettings/serviceName":"svc",)"
            R"("T/grpcSettings/authority":"a.example","T/grpcSettings/multiMode":false,)"
            R"("T/tlsSettings/serverName":"s.example"})");
        row("vmess: httpupgrade",
            vmessLink(R"({"add":"v.example","id":"i","net":"httpupgrade","host":"u.example",)"
                      R"("path":"/up"})"),
            R"({"T/httpupgradeSettings/path":"/up","T/httpupgradeSettings/host":"u.example"})");
        row("vmess: xhttp, its mode in type",
            vmessLink(R"({"add":"v.example","id":"i","net":"xhttp","type":"packet-up",)"
                      R"("host":"x.example","path":"/x","tls":"tls"})"),
            R"({"T/xhttpSettings/mode":"packet-up","T/xhttpSettings/path":"/x",)"
            R"("T/tlsSettings/serverName":"x.example"})");

        row("socks: escaped Base64 padding", "socks://Ym9iOnNlY3JldA%3D%3D@h.example:1080",
            R"({"S/address":"h.example","S/port":1080,"S/users/0/user":"bob",)"
            R"("S/users/0/pass":"secret"})");
    }
    void standardLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, fields);
        QString error;
        const auto config = buildCoreConfig(link, RouteMode::global, &error);
        QVERIFY2(config, qPrintable(error));
        const Json outbound = Json::parse(config->toStdString()).at("outbounds").at(0);
        const std::pair<std::string, std::string> prefixes[] = {
            {"S/", "/settings/servers/0/"},
            {"V/", "/settings/vnext/0/"},
            {"U/", "/settings/vnext/0/users/0/"},
            {"T/", "/streamSettings/"}};
        const Json expected = Json::parse(fields.toStdString());
        for (const auto& [key, value] : expected.items()) {
            std::string pointer = key;
            for (const auto& [shortPrefix, prefix] : prefixes)
                if (pointer.starts_with(shortPrefix))
                    pointer.replace(0, shortPrefix.size(), prefix);
            const Json::json_pointer at(pointer);
            const Json actual = outbound.contains(at) ? outbound.at(at) : Json();
            QVERIFY2(actual == value, qPrintable(QStringLiteral("%1: %2 instead of %3")
                                                     .arg(QString::fromStdString(key),
                                                          QString::fromStdString(actual.dump()),
                                                          QString::fromStdString(value.dump()))));
        }
    }

    // The methods of the Shadowsocks ciphers list: the core runs the AEAD and
    // 2022 ones (also by their older aliases, in any case) and none; every
    // stream cipher and any other name is refused by name.
    void shadowsocksCiphers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("runs");
        for (const char* method :
             {"aes-128-gcm", "aes-256-gcm", "chacha20-poly1305", "chacha20-ietf-poly1305",
              "xchacha20-poly1305", "xchacha20-ietf-poly1305", "AEAD_AES_128_GCM",
              "aead_aes_256_gcm", "aead_chacha20_poly1305", "aead_xchacha20_poly1305",
              "2022-blake3-aes-128-gcm", "2022-blake3-aes-256-gcm", "2022-blake3-chacha20-poly1305",
              "none", "plain", "AES-256-GCM"})
            QTest::newRow(method) << QString::fromLatin1(method) << true;
        for (const char* method : {"rc4-md5",          "aes-128-cfb",
                                   "aes-192-cfb",      "aes-256-cfb",
                                   "aes-128-ctr",      "aes-192-ctr",
                                   "aes-256-ctr",      "bf-cfb",
                                   "camellia-128-cfb", "camellia-192-cfb",
                                   "camellia-256-cfb", "cast5-cfb",
                                   "des-cfb",          "idea-cfb",
                                   "rc2-cfb",          "seed-cfb",
                                   "salsa20",          "chacha20",
                                   "chacha20-ietf",    "xchacha20",
                                   "aes-192-gcm",      "table"})
            QTest::newRow(method) << QString::fromLatin1(method) << false;
    }
    void shadowsocksCiphers()
    {
        QFETCH(QString, method);
        QFETCH(bool, runs);
        // Both user-info forms: Base64 and SIP002's plain one.
        const QString base64 = QString::fromLatin1((method + ":secret").toUtf8().toBase64());
        for (const QString& link : {"ss://" + base64 + "@h.example:8388#n",
                                    "ss://" + method + ":secret@h.example:8388#n"}) {
            QString error;
            const auto parsed = parseShareLink(link, &error);
            QCOMPARE(bool(parsed), runs);
            if (runs)
                QCOMPARE(static_cast<const ShadowsocksLink&>(*parsed).method(), method);
            else
                QCOMPARE(error, QStringLiteral("不支持的加密方式：") + method);
        }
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
        QTest::newRow("vmess numeric net") << "vmess://eyJuZXQiOjV9"
                                           << "vmess field \"net\" is not text";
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

        // Links that read but cannot work, each refused with its reason.
        const QString port = QStringLiteral("端口无效");
        const QString host = QStringLiteral("服务器地址为空");
        const QString password = QStringLiteral("密码为空");
        const QString id = QStringLiteral("用户 ID 为空");
        QTest::newRow("vless port 0") << "vless://" + kId + "@h.example:0" << port;
        QTest::newRow("trojan port 0") << "trojan://pw@h.example:0?type=ws&security=tls" << port;
        QTest::newRow("ss port 0") << "ss://YWVzLTEyOC1nY206dGVzdA@h.example:0" << port;
        QTest::newRow("socks port 0") << "socks://h.example:0" << port;
        QTest::newRow("vmess port 0") << vmessLink(R"({"add":"a","port":0,"id":"i"})") << port;
        QTest::newRow("vmess port above 65535")
            << vmessLink(R"({"add":"a","port":"70000","id":"i"})") << port;
        QTest::newRow("vmess negative port")
            << vmessLink(R"({"add":"a","port":-1,"id":"i"})") << port;
        QTest::newRow("vless empty host") << "vless://" + kId + "@:443" << host;
        QTest::newRow("vmess without add") << vmessLink(R"({"port":443,"id":"i"})") << host;
        QTest::newRow("vmess empty add") << vmessLink(R"({"add":"","id":"i"})") << host;
        QTest::newRow("trojan empty password") << "trojan://@h.example:443" << password;
        QTest::newRow("trojan without user-info")
            << "trojan://h.example:443?security=tls" << password;
        QTest::newRow("ss without colon") << "ss://YWVzLTEyOC1nY20@h.example" << password;
        QTest::newRow("ss plain, empty password") << "ss://aes-128-gcm:@h.example:8388" << password;
        QTest::newRow("ss without user-info") << "ss://h.example:8388" << password;
        QTest::newRow("ss not base64") << "ss://YW!z@h.example:8388" << password;
        QTest::newRow("vless empty id") << "vless://@h.example:443" << id;
        QTest::newRow("vless without user-info") << "vless://h.example:443?security=tls" << id;
        QTest::newRow("vmess without id") << vmessLink(R"({"add":"a","net":"ws"})") << id;
        QTest::newRow("vmess empty id") << vmessLink(R"({"add":"a","id":""})") << id;
        QTest::newRow("ss: SIP002 example 2, obfs plugin")
            << "ss://cmM0LW1kNTpwYXNzd2Q@192.168.100.1:8888/?plugin=obfs-local%3Bobfs%3Dhttp"
               "#Example2"
            << QStringLiteral("需要插件 obfs-local，暂不支持");
        QTest::newRow("ss: SIP002 example 4, v2ray plugin")
            << "ss://2022-blake3-aes-256-gcm:YctPZ6U7xPPcU%2Bgp3u%2B0tx%2FtRizJN9K8y%2BuKlW2qjlI%3D"
               "@192.168.100.1:8888/?plugin=v2ray-plugin%3Bserver#Example3"
            << QStringLiteral("需要插件 v2ray-plugin，暂不支持");

        // Values that no core runs are refused by name, never written through.
        const QString transport = QStringLiteral("不支持的传输方式：");
        const QString header = QStringLiteral("不支持的伪装类型：");
        const QString security = QStringLiteral("不支持的安全类型：");
        const QString noKey = QStringLiteral("REALITY 缺少公钥（pbk）");
        const QString vless = "vless://" + kId + "@h.example:443?";
        QTest::newRow("vless h3") << vless + "type=h3&security=tls#n" << transport + "h3";
        QTest::newRow("vless quic, gone from the core")
            << vless + "type=quic&quicSecurity=aes-128-gcm&key=k&headerType=srtp"
            << transport + "quic";
        QTest::newRow("vless unknown transport") << vless + "type=meek" << transport + "meek";
        QTest::newRow("vless transport in capitals") << vless + "type=WS" << transport + "WS";
        QTest::newRow("trojan h3")
            << "trojan://pw@h.example:443?type=h3&security=tls" << transport + "h3";
        QTest::newRow("ss quic") << "ss://YWVzLTEyOC1nY206dGVzdA@h.example:8388?type=quic"
                                 << transport + "quic";
        QTest::newRow("vmess h3") << vmessLink(R"({"add":"a","id":"i","net":"h3","tls":"tls"})")
                                  << transport + "h3";
        QTest::newRow("vmess quic")
            << vmessLink(R"({"add":"a","id":"i","net":"quic"})") << transport + "quic";
        QTest::newRow("vless kcp unknown header")
            << vless + "type=kcp&headerType=wechat" << header + "wechat";
        QTest::newRow("vless kcp http header")
            << vless + "type=kcp&headerType=http" << header + "http";
        QTest::newRow("vmess kcp unknown header")
            << vmessLink(R"({"add":"a","id":"i","net":"kcp","type":"srtp2"})") << header + "srtp2";
        QTest::newRow("vless unknown security") << vless + "security=ssl" << security + "ssl";
        QTest::newRow("vless xtls, gone from the core")
            << vless + "security=xtls" << security + "xtls";
        QTest::newRow("trojan unknown security")
            << "trojan://pw@h.example:443?security=tls1.3" << security + "tls1.3";
        QTest::newRow("ss unknown security")
            << "ss://YWVzLTEyOC1nY206dGVzdA@h.example:8388?security=ssl" << security + "ssl";
        QTest::newRow("vmess unknown tls value")
            << vmessLink(R"({"add":"a","id":"i","net":"ws","tls":"1"})") << security + "1";
        QTest::newRow("vless reality without pbk")
            << vless + "security=reality&sni=www.example.org&fp=chrome&sid=01" << noKey;
        QTest::newRow("vless reality, empty pbk")
            << vless + "security=reality&sni=www.example.org&pbk=" << noKey;
        QTest::newRow("trojan reality without pbk")
            << "trojan://pw@h.example:443?security=reality&sni=www.example.org" << noKey;
        QTest::newRow("vmess reality, no key in its form")
            << vmessLink(R"({"add":"a","id":"i","net":"tcp","tls":"reality"})") << noKey;
        QTest::newRow("ss: the older form's own example, a stream cipher")
            << "ss://YmYtY2ZiOnRlc3QvIUAjOkAxOTIuMTY4LjEwMC4xOjg4ODg#example-server"
            << QStringLiteral("不支持的加密方式：bf-cfb");
        QTest::newRow("ss: SIP002 Base64, stream cipher")
            << "ss://YWVzLTI1Ni1jZmI6c2VjcmV0@h.example:8388#n"
            << QStringLiteral("不支持的加密方式：aes-256-cfb");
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

    // A refusal names the value at fault in every interface language.
    void refusalTextsNameTheValue_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        const QString vless = "vless://" + kId + "@h.example:443?";
        const auto rows = [&](AppLang language, const char* name, const QStringList& errors) {
            const QStringList links = {vless + "type=h3", vless + "type=kcp&headerType=noise",
                                       vless + "security=xtls", vless + "security=reality",
                                       "ss://YWVzLTI1Ni1jZmI6c2VjcmV0@h.example:8388"};
            for (qsizetype i = 0; i < links.size(); ++i)
                QTest::addRow("%s %lld", name, qlonglong(i))
                    << int(language) << links[i] << errors[i];
        };
        rows(AppLang::hans, "hans",
             {"不支持的传输方式：h3", "不支持的伪装类型：noise", "不支持的安全类型：xtls",
              "REALITY 缺少公钥（pbk）", "不支持的加密方式：aes-256-cfb"});
        rows(AppLang::hant, "hant",
             {"不支援的傳輸方式：h3", "不支援的偽裝類型：noise", "不支援的安全類型：xtls",
              "REALITY 缺少公鑰（pbk）", "不支援的加密方式：aes-256-cfb"});
        rows(AppLang::en, "en",
             {"unsupported transport: h3", "unsupported header type: noise",
              "unsupported security: xtls", "REALITY has no public key (pbk)",
              "unsupported cipher: aes-256-cfb"});
    }
    void refusalTextsNameTheValue()
    {
        QFETCH(int, language);
        QFETCH(QString, link);
        setAppLanguage(AppLang(language));
        QString error;
        const bool parsed = bool(parseShareLink(link, &error));
        setAppLanguage(AppLang::hans);
        QVERIFY(!parsed);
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
                                      << "日本 A B";
        // A panel writes a vless fragment with PHP's urlencode: "+" is a blank,
        // a plus itself arrives as "%2B".
        QTest::newRow("plus as blank") << "vless://id@h.example:443?type=tcp#香港+01"
                                       << "香港 01";
        QTest::newRow("pluses as blanks")
            << "vless://id@h.example:443?security=reality#日本+02+Reality"
            << "日本 02 Reality";
        QTest::newRow("encoded plus") << "trojan://pw@h.example:443#%2B"
                                      << "+";
        QTest::newRow("encoded blank") << "trojan://pw@h.example:443#%20"
                                       << " ";
        QTest::newRow("urlencoded utf-8") << "vless://id@h.example:443#%E9%A6%99%E6%B8%AF+01+A%2BB"
                                          << "香港 01 A+B";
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
        QTest::newRow("vmess with a fragment after the payload")
            << "vmess://eyJwcyI6ICLpppnmuK8gMDEiLCAibmV0IjogIndzIn0=#other"
            << "香港 01";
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
