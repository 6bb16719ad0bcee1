// The SMS clients against a python3 peer playing both gateways over HTTPS: the SOAPAction, the
// fields and their encoding as the gateway receives them, Connected following each Auth, the
// shown failures of the SOAP client, the form client's fields in order, and plain-http
// gateway addresses refused unless the settings allow them.
#include "NetTestSupport.h"
#include "platform/net/NetErrors.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/services/SmsGateways.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {

using kelvat::test::TPeerProcess;

// Given to the peer and to the settings alike, and expected again in the SOAPAction, so the three
// cannot drift apart.
const QString Namespace = QStringLiteral("http://turbosms.test/api/Turbo");

// One peer answers for both gateways. Tests drive a client, then read from the peer what it
// received, or from the recorder what the user would have been shown.
class SmsGatewaysTest : public TNetTest {
protected:
  void SetUp() override {
    TNetTest::SetUp();
    StartPeer(true);
  }
  // May be called again within a test: the new peer replaces the old one and the gateway addresses
  // are pointed at its port. Without certificate and key among its arguments the peer serves plain
  // http.
  void StartPeer(bool tls) {
    QStringList arguments{Namespace};
    if (tls)
      arguments << Certificates().CertFile(QStringLiteral("good")) << Certificates().KeyFile(QStringLiteral("good"));
    Peer = std::make_unique<TPeerProcess>(NetPeer("sms_peer.py"), arguments);
    ASSERT_NE(Peer->Port(), 0) << Peer->Error().toStdString();
    const QString base = QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(Peer->Port());
    // The SOAP client gets the complete endpoint, while the form client gets just the base and
    // adds paths such as /http/sendmsg itself.
    NetSettings().TurboSmsEndpoint = base + QStringLiteral("/api/soap.html");
    NetSettings().TurboSmsNamespace = Namespace;
    NetSettings().ClickatellAddress = base;
  }
  // The next request the peer reported.
  QJsonObject Request() { return QJsonDocument::fromJson(Peer->ReadLine().toUtf8()).object(); }
  // Builds the peer's form of a field list, an array of name and value pairs. Unlike a JSON object
  // it keeps the order, so a comparison also catches swapped or repeated fields.
  static QJsonArray Fields(std::initializer_list<std::pair<const char*, QString>> fields) {
    QJsonArray array;
    for (const auto& [name, value] : fields) array.append(QJsonArray{QString::fromLatin1(name), value});
    return array;
  }
  std::unique_ptr<TPeerProcess> Peer;
  TScopedRecorder Recorder;
};

TEST_F(SmsGatewaysTest, ConnectedFollowsEveryAuthAnswer) {
  TTurboSmsUa sms;
  EXPECT_FALSE(sms.Connected());
  // A refused login is an ordinary answer: its text is returned, and the last check of this test
  // confirms that no box was shown for it.
  EXPECT_EQ(sms.Auth(QStringLiteral("ivan"), QStringLiteral("неверно")), QStringLiteral("Неверный логин или пароль"));
  EXPECT_FALSE(sms.Connected());
  const QJsonObject request = Request();
  EXPECT_EQ(request[QStringLiteral("soap")].toString(), QStringLiteral("Auth"));
  // The double quotes are part of the header's value, around the namespace, a slash and the
  // operation.
  EXPECT_EQ(request[QStringLiteral("action")].toString(), QStringLiteral("\"") + Namespace + QStringLiteral("/Auth\""));
  EXPECT_EQ(request[QStringLiteral("fields")].toArray(),
            Fields({{"login", QStringLiteral("ivan")}, {"password", QStringLiteral("неверно")}}));
  EXPECT_EQ(sms.Auth(QStringLiteral("ivan"), QStringLiteral("пароль")), TTurboSmsUa::AuthSuccess);
  EXPECT_TRUE(sms.Connected());
  // A refusal after a successful login must drop the connection again, so Connected cannot simply
  // remember that a login once worked.
  EXPECT_EQ(sms.Auth(QStringLiteral("ivan"), QStringLiteral("другой")), QStringLiteral("Неверный логин или пароль"));
  EXPECT_FALSE(sms.Connected());
  EXPECT_TRUE(Recorder->Calls().isEmpty());
}

TEST_F(SmsGatewaysTest, OperationsKeepEveryAnswerString) {
  TTurboSmsUa sms;
  sms.Auth(QStringLiteral("ivan"), QStringLiteral("пароль"));
  // Takes the report of Auth off the queue; otherwise the next Request would return it in place of
  // the SendSMS one.
  Request();
  EXPECT_EQ(
      sms.SendSMS(QStringLiteral("Магазин"), QStringLiteral("+380000000002"), QStringLiteral("Заказ <1> & готов")),
      QStringLiteral("Сообщения успешно отправлены,id-1"));
  QJsonObject request = Request();
  EXPECT_EQ(request[QStringLiteral("action")].toString(),
            QStringLiteral("\"") + Namespace + QStringLiteral("/SendSMS\""));
  // The angle brackets and the ampersand come back unchanged, so they were escaped in the XML. The
  // wappush field is sent even though the call gave no value for it, and it is empty.
  EXPECT_EQ(request[QStringLiteral("fields")].toArray(), Fields({{"sender", QStringLiteral("Магазин")},
                                                                 {"destination", QStringLiteral("+380000000002")},
                                                                 {"text", QStringLiteral("Заказ <1> & готов")},
                                                                 {"wappush", QString()}}));
  // The strings of the answer are joined with commas. This number makes the peer return two ids,
  // so the result has three parts instead of two.
  EXPECT_EQ(sms.SendSMS(QStringLiteral("Магазин"), QStringLiteral("+380000000003"), QStringLiteral("x")),
            QStringLiteral("Сообщения успешно отправлены,id-1,id-2"));
  EXPECT_EQ(sms.GetBalance(), QStringLiteral("12.50"));
  EXPECT_EQ(sms.GetMessageStatus(QStringLiteral("id-1")), QStringLiteral("Доставлено id-1"));
  EXPECT_TRUE(Recorder->Calls().isEmpty());
}

TEST_F(SmsGatewaysTest, FailuresAreShownAndGiveAnEmptyText) {
  TTurboSmsUa sms;
  // Sent before any Auth, so the client itself reports that there is no connection and returns an
  // empty text instead of throwing.
  EXPECT_EQ(sms.SendSMS(QStringLiteral("a"), QStringLiteral("+380000000002"), QStringLiteral("b")), QString());
  EXPECT_EQ(sms.GetBalance(), QString());
  sms.Auth(QStringLiteral("ivan"), QStringLiteral("пароль"));
  // The login before this line worked; this destination makes the peer answer with a SOAP fault,
  // which is a failure of another class than the two above.
  EXPECT_EQ(sms.SendSMS(QStringLiteral("a"), QStringLiteral("fault"), QStringLiteral("b")), QString());
  // Same port, but with http as the scheme, which the client must reject by the address alone.
  NetSettings().TurboSmsEndpoint = QStringLiteral("http://127.0.0.1:%1/api/soap.html").arg(Peer->Port());
  EXPECT_EQ(sms.Auth(QStringLiteral("ivan"), QStringLiteral("пароль")), QString());
  // Connected was true since the successful Auth above, so this shows that a failing call resets
  // it just as a refusal does.
  EXPECT_FALSE(sms.Connected());
  const QStringList shown = Recorder->Messages();
  // Five calls were made and one of them, the Auth with the right password, succeeded, which
  // leaves four messages. Their order is that of the calls.
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown[0], QStringLiteral("Ошибка отправки SMS. \"ESOAPError. There is no connection to the service: "
                                     "Auth was not called.\"."));
  EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Ошибка получения баланса. \"ESOAPError. ")));
  EXPECT_EQ(shown[2], QStringLiteral("Ошибка отправки SMS. \"ESOAPFault. Server was unable to process request.\"."));
  EXPECT_EQ(shown[3], QStringLiteral("Ошибка авторизации: \"ESOAPError. The SMS gateway address must begin with "
                                     "https://: http://127.0.0.1:%1/api/soap.html\".")
                          .arg(Peer->Port()));
}

TEST_F(SmsGatewaysTest, PlainHttpGatewaysOnlyWhenTheSettingsAllowThem) {
  // Replaces the HTTPS peer from SetUp with one on plain http and changes both addresses to match.
  StartPeer(false);
  TClickatellCom forms;
  // The form client throws, whereas the SOAP client shows its failures and returns an empty text.
  EXPECT_THROW(forms.GetBalance(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("1")), ENetError);
  // The same client object succeeds after this, so the setting is looked at on each call and not
  // when the client is made.
  NetSettings().AllowHttpGateways = true;
  EXPECT_EQ(forms.GetBalance(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("1")),
            QStringLiteral("ANSWER /http/getbalance"));
  TTurboSmsUa sms;
  EXPECT_EQ(sms.Auth(QStringLiteral("ivan"), QStringLiteral("пароль")), TTurboSmsUa::AuthSuccess);
  EXPECT_TRUE(sms.Connected());
}

TEST_F(SmsGatewaysTest, TheFormGatewayGetsItsFieldsInOrder) {
  TClickatellCom forms;
  struct Case {
    QString sender;
    QJsonArray fields;
  };
  // The password contains the two separators of form data. Unescaped, p&=ss would be cut at the
  // ampersand and the peer would report different fields.
  const QJsonArray account = Fields(
      {{"user", QStringLiteral("ivan")}, {"password", QStringLiteral("p&=ss")}, {"api_id", QStringLiteral("42")}});
  QJsonArray withoutSender = account, withSender;
  withoutSender.append(QJsonArray{QStringLiteral("to"), QStringLiteral("+380000000002")});
  // In form data a blank can be written as a plus sign, so a real plus must be escaped; both
  // appear here to show that they are kept apart.
  withoutSender.append(QJsonArray{QStringLiteral("text"), QStringLiteral("Привет + пока")});
  withSender = withoutSender;
  withSender.append(QJsonArray{QStringLiteral("from"), QStringLiteral("Shop")});
  // With an empty sender the from field is missing altogether, not sent empty; with a sender it
  // comes last, after the text.
  for (const Case& c : {Case{QString(), withoutSender}, Case{QStringLiteral("Shop"), withSender}}) {
    EXPECT_EQ(forms.SendSMS(QStringLiteral("ivan"), QStringLiteral("p&=ss"), QStringLiteral("42"),
                            QStringLiteral("+380000000002"), QStringLiteral("Привет + пока"), c.sender),
              QStringLiteral("ANSWER /http/sendmsg"));
    const QJsonObject request = Request();
    EXPECT_EQ(request[QStringLiteral("form")].toString(), QStringLiteral("/http/sendmsg"));
    // Compared by its beginning, so a charset parameter after the type is accepted.
    EXPECT_TRUE(request[QStringLiteral("content_type")].toString().startsWith(
        QLatin1String("application/x-www-form-urlencoded")));
    EXPECT_EQ(request[QStringLiteral("fields")].toArray(), c.fields);
  }
  EXPECT_EQ(forms.GetMessageStatus(QStringLiteral("ivan"), QStringLiteral("p&=ss"), QStringLiteral("42"),
                                   QStringLiteral("m1")),
            QStringLiteral("ANSWER /http/querymsg"));
  // A status query starts with the same three account fields and adds the message id as the
  // fourth.
  QJsonArray status = account;
  status.append(QJsonArray{QStringLiteral("apimsgid"), QStringLiteral("m1")});
  EXPECT_EQ(Request()[QStringLiteral("fields")].toArray(), status);
  // The form client hands its failures on.
  NetSettings().ClickatellAddress = QStringLiteral("https://127.0.0.1:%1/missing").arg(Peer->Port());
  // The added path leads to an address the peer does not serve, so the client gets an HTTP error
  // and must let it through as an exception.
  EXPECT_THROW(forms.GetBalance(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("1")), EHTTPProtocolError);
}

}  // namespace
