// TIdHTTP against a python3 HTTP and HTTPS peer: text decoding by charset, redirects (and one to
// ftp refused), an error status, a read time-out on a slow answer and on a server that never
// speaks, certificates refused for the wrong host or an unknown CA, cookies, the fixed headers
// and form posts.
#include "NetTestSupport.h"
#include "SilentListener.h"
#include "platform/net/IdHTTP.h"
#include "platform/net/NetErrors.h"
#include "platform/rtl/StringList.h"

#include <QElapsedTimer>
#include <memory>

namespace {

using kelvat::test::TPeerProcess;

class HttpClientTest : public TNetTest {
protected:
  void SetUp() override {
    TNetTest::SetUp();
    Http.SetConnectTimeout(5000);
    Http.SetReadTimeout(5000);
  }
  // A peer in plain HTTP, or with TLS on the given server certificate.
  std::unique_ptr<TPeerProcess> StartPeer(const QString& certificate = QString()) {
    QStringList arguments;
    if (!certificate.isEmpty()) arguments = {Certificates().CertFile(certificate), Certificates().KeyFile(certificate)};
    auto peer = std::make_unique<TPeerProcess>(NetPeer("http_peer.py"), arguments);
    EXPECT_NE(peer->Port(), 0) << peer->Error().toStdString();
    return peer;
  }
  static QString Url(const char* scheme, const TPeerProcess& peer, const char* path) {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(peer.Port()).arg(QLatin1String(path));
  }
  // The message of what the call raised, or "" when it raised nothing.
  static QString Raised(const std::function<void()>& call) {
    try {
      call();
    } catch (const ENetError& e) {
      return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QString();
  }
  TIdHTTP Http{nullptr};
};

TEST_F(HttpClientTest, TextOverHttpAndHttpsIsDecodedByItsCharset) {
  auto plain = StartPeer();
  auto secure = StartPeer(QStringLiteral("good"));
  const QString hello = QStringLiteral("Привет, мир");
  EXPECT_EQ(Http.Get(Url("http", *plain, "/hello")), hello);
  EXPECT_EQ(Http.ResponseCode(), 200);
  EXPECT_EQ(Http.Get(Url("https", *secure, "/hello")), hello);
  EXPECT_EQ(Http.Get(Url("https", *secure, "/cp1251")), hello);
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(char(i));
  EXPECT_EQ(Http.GetBytes(Url("https", *secure, "/bytes")), all);
}

TEST_F(HttpClientTest, RedirectsStayOnHttpAndHttps) {
  auto peer = StartPeer();
  EXPECT_EQ(Http.Get(Url("http", *peer, "/redirect")), QStringLiteral("Привет, мир"));
  EXPECT_NE(Raised([&] { Http.Get(Url("http", *peer, "/redirect-ftp")); }), QString());
  // Nor does a request start on anything but http or https.
  EXPECT_NE(Raised([&] { Http.Get(QStringLiteral("file:///etc/hostname")); }), QString());
}

TEST_F(HttpClientTest, AnErrorStatusRaisesItsStatusLine) {
  auto peer = StartPeer();
  EXPECT_EQ(Raised([&] { Http.Get(Url("http", *peer, "/missing")); }),
            QStringLiteral("EHTTPProtocolError: HTTP/1.1 404 Not Found"));
  EXPECT_EQ(Http.ResponseCode(), 404);
}

TEST_F(HttpClientTest, ReadTimeOutEndsASlowAnswerAndASilentServer) {
  auto peer = StartPeer();
  kelvat::test::TSilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  Http.SetReadTimeout(1000);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(Raised([&] { Http.Get(Url("http", *peer, "/slow")); }), QStringLiteral("ENetError: Read timed out."));
  EXPECT_EQ(Raised([&] { Http.Get(QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port())); }),
            QStringLiteral("ENetError: Read timed out."));
  EXPECT_LT(clock.elapsed(), 2 * 2900);  // gave up well before the slow answer came, twice
  // With time to wait, the slow answer arrives on the same client.
  Http.SetReadTimeout(5000);
  EXPECT_EQ(Http.Get(Url("http", *peer, "/slow")), QStringLiteral("late"));
}

TEST_F(HttpClientTest, CertificatesAreCheckedForHostAndAuthority) {
  auto wrongHost = StartPeer(QStringLiteral("wronghost"));
  auto good = StartPeer(QStringLiteral("good"));
  const QString hostRefused = Raised([&] { Http.Get(Url("https", *wrongHost, "/hello")); });
  EXPECT_TRUE(hostRefused.contains(QLatin1String("127.0.0.1"))) << hostRefused.toStdString();
  // localhost is named in the good certificate, so the name check passes there.
  EXPECT_EQ(Http.Get(QStringLiteral("https://localhost:%1/hello").arg(good->Port())), QStringLiteral("Привет, мир"));
  // With only the system's authorities trusted the good certificate is refused too, by the same
  // client that accepted it a moment ago.
  NetSettings().CAFile.clear();
  const QString unknownAuthority = Raised([&] { Http.Get(Url("https", *good, "/hello")); });
  EXPECT_TRUE(unknownAuthority.contains(QLatin1String("certificate"))) << unknownAuthority.toStdString();
}

TEST_F(HttpClientTest, CookiesAndFixedHeadersGoWithEveryRequest) {
  auto peer = StartPeer();
  EXPECT_EQ(Http.Get(Url("http", *peer, "/show-cookie")), QString());
  Http.Get(Url("http", *peer, "/set-cookie"));
  EXPECT_EQ(Http.Get(Url("http", *peer, "/show-cookie")), QStringLiteral("session=abc123"));
  EXPECT_EQ(Http.Get(Url("http", *peer, "/headers")),
            QStringLiteral("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\n"
                           "Accept-Charset: UTF-8\n"
                           "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; "
                           "Trident/5.0; MAAU)"));
  // Another client has cookies of its own.
  TIdHTTP other(nullptr);
  EXPECT_EQ(other.Get(Url("http", *peer, "/show-cookie")), QString());
}

TEST_F(HttpClientTest, PostSendsTheLinesAsEncodedFormFields) {
  auto peer = StartPeer(QStringLiteral("good"));
  TStringList fields;
  fields.Add(QStringLiteral("name=Иван Петров"));
  fields.Add(QStringLiteral("note=a&b=c+d"));
  fields.Add(QStringLiteral("flag"));
  EXPECT_EQ(Http.Post(Url("https", *peer, "/echo"), fields),
            QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8\n"
                           "name=%D0%98%D0%B2%D0%B0%D0%BD%20%D0%9F%D0%B5%D1%82%D1%80%D0%BE%D0%B2"
                           "&note=a%26b%3Dc%2Bd&flag"));
}

}  // namespace
