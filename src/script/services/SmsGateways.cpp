// The SMS gateway clients over the internet layer's SOAP client and HTTP client.
#include "script/services/SmsGateways.h"

#include "platform/net/IdHTTP.h"
#include "platform/net/NetErrors.h"
#include "platform/net/NetSettings.h"
#include "platform/net/SoapClient.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/UserInterface.h"

const QString TTurboSmsUa::AuthSuccess = QStringLiteral("Вы успешно авторизировались");

KELVAT_REGISTER_CLASS(TTurboSmsUa)
const TClassInfo& TTurboSmsUa::StaticClassInfo() {
  // Built on the first call and shared from then on. Connected is registered without a setter; its
  // value changes only through Auth.
  static const TClassInfo info =
      TClassBuilder<TTurboSmsUa>(QStringLiteral("TTurboSmsUa"), &TPersistent::StaticClassInfo())
          .Boolean(QStringLiteral("Connected"), &TTurboSmsUa::Connected, nullptr)
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TClickatellCom)
const TClassInfo& TClickatellCom::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TClickatellCom>(QStringLiteral("TClickatellCom"), &TPersistent::StaticClassInfo()).Build();
  return info;
}

namespace {

// Runs one gateway call; a failure is shown with its class and message in the quoted place
// of the text, and gives ''.
template <class F>
QString Guarded(const QString& failureText, F&& call) {
  // Only Exception and its descendants are caught; anything else passes through to the caller. The
  // empty result looks the same as an empty answer from the gateway, so the message box is what
  // tells a failure apart.
  try {
    return call();
  } catch (const Exception& e) {
    UI().ShowMessage(failureText.arg(e.ClassName() + QStringLiteral(". ") + e.Message()));
  }
  return QString();
}

}  // namespace

TTurboSmsUa::TTurboSmsUa() = default;

// Defined here, where SoapClient.h makes TSoapClient complete for the unique_ptr that deletes it.
TTurboSmsUa::~TTurboSmsUa() = default;

QString TTurboSmsUa::Auth(const QString& login, const QString& password) {
  // Cleared before the attempt, so a call that throws after an earlier successful login leaves
  // Connected false.
  FConnected = false;
  return Guarded(QStringLiteral("Ошибка авторизации: \"%1\"."), [&] {
    // Each Auth makes a new client, which the later calls share. It is stored before the call, so
    // it stays in place even when the login is refused or the call throws.
    FServiceSoap = std::make_unique<TSoapClient>(NetSettings().TurboSmsEndpoint, NetSettings().TurboSmsNamespace);
    const QStringList answer = FServiceSoap->Call(
        QStringLiteral("Auth"), {{QStringLiteral("login"), login}, {QStringLiteral("password"), password}});
    // value(0) gives an empty string for an empty answer, where indexing would be invalid.
    const QString result = answer.value(0);
    // The whole text must be equal. Any other answer leaves Connected false but is still returned,
    // so the script can show the gateway's reason.
    FConnected = result == AuthSuccess;
    return result;
  });
}

namespace {

// Checks that Auth has made a client, not that the login succeeded. It must be called inside
// Guarded's lambda, so that the missing client becomes a shown message and not an exception in the
// script.
TSoapClient& Service(const std::unique_ptr<TSoapClient>& service) {
  if (!service) throw ESOAPError(QStringLiteral("There is no connection to the service: Auth was not called."));
  return *service;
}

}  // namespace

// An answer of "a" and "b" comes back as "a,b", and an empty answer as ''. The wappush parameter
// is sent with an empty value.
QString TTurboSmsUa::SendSMS(const QString& sender, const QString& phoneNumber, const QString& textMessage) {
  return Guarded(QStringLiteral("Ошибка отправки SMS. \"%1\"."), [&] {
    return Service(FServiceSoap)
        .Call(QStringLiteral("SendSMS"), {{QStringLiteral("sender"), sender},
                                          {QStringLiteral("destination"), phoneNumber},
                                          {QStringLiteral("text"), textMessage},
                                          {QStringLiteral("wappush"), QString()}})
        .join(QLatin1Char(','));
  });
}

QString TTurboSmsUa::GetBalance() {
  return Guarded(QStringLiteral("Ошибка получения баланса. \"%1\"."),
                 [&] { return Service(FServiceSoap).Call(QStringLiteral("GetCreditBalance")).value(0); });
}

// The id is sent as given; nothing here takes it out of the joined text that SendSMS returns.
QString TTurboSmsUa::GetMessageStatus(const QString& messageId) {
  return Guarded(QStringLiteral("Ошибка получения статуса сообщения. \"%1\"."), [&] {
    return Service(FServiceSoap)
        .Call(QStringLiteral("GetMessageStatus"), {{QStringLiteral("MessageId"), messageId}})
        .value(0);
  });
}

namespace {

// The path brings its own leading slash and is appended to the configured address unchanged.
// Exceptions are not caught here.
QString PostToGateway(const char* path, const TStringList& fields) {
  const QString address = NetSettings().ClickatellAddress + QLatin1String(path);
  // Comes before the post because the fields carry the login and password: an address refused with
  // an exception gets none of them.
  CheckGatewayAddress(address);
  TIdHTTP http(nullptr);
  // Connecting and reading have separate limits, so one call can take longer than either alone.
  http.SetConnectTimeout(5000);
  http.SetReadTimeout(5000);
  return http.Post(address, fields);
}

// The fields that open every request. No login is kept between calls, so the three requests can be
// made in any order.
TStringList Account(const QString& login, const QString& password, const QString& apiId) {
  TStringList fields;
  fields.Add(QStringLiteral("user=") + login);
  fields.Add(QStringLiteral("password=") + password);
  fields.Add(QStringLiteral("api_id=") + apiId);
  return fields;
}

}  // namespace

QString TClickatellCom::SendSMS(const QString& login, const QString& password, const QString& apiId,
                                const QString& phoneNumber, const QString& textMessage, const QString& sender) {
  TStringList fields = Account(login, password, apiId);
  fields.Add(QStringLiteral("to=") + phoneNumber);
  fields.Add(QStringLiteral("text=") + textMessage);
  // An empty sender, the default, leaves the field out altogether: the form then has five fields
  // instead of six.
  if (!sender.isEmpty()) fields.Add(QStringLiteral("from=") + sender);
  return PostToGateway("/http/sendmsg", fields);
}

QString TClickatellCom::GetBalance(const QString& login, const QString& password, const QString& apiId) {
  return PostToGateway("/http/getbalance", Account(login, password, apiId));
}

QString TClickatellCom::GetMessageStatus(const QString& login, const QString& password, const QString& apiId,
                                         const QString& messageId) {
  TStringList fields = Account(login, password, apiId);
  fields.Add(QStringLiteral("apimsgid=") + messageId);
  return PostToGateway("/http/querymsg", fields);
}
