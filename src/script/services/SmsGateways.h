// The script's two SMS gateway clients. TTurboSmsUa calls the SOAP gateway: Auth logs in and
// Connected says whether the last Auth succeeded; a failed call is shown as a plain message in
// Russian and gives ''. TClickatellCom posts forms to the HTTP gateway and returns its answer
// as it came; its failures reach the caller. Both gateways' addresses come from TNetSettings,
// and an address on plain http is refused unless the settings allow it.
#pragma once

#include "platform/rtl/Component.h"

#include <QString>
#include <memory>

class TSoapClient;

class TTurboSmsUa : public TPersistent {
  KELVAT_CLASS(TTurboSmsUa)
public:
  TTurboSmsUa();
  ~TTurboSmsUa() override;

  bool Connected() const { return FConnected; }
  QString Auth(const QString& login, const QString& password);
  // The answer's strings joined by ",": a status text and the message id.
  QString SendSMS(const QString& sender, const QString& phoneNumber, const QString& textMessage);
  QString GetBalance();
  QString GetMessageStatus(const QString& messageId);

  // The answer of Auth that means success.
  static const QString AuthSuccess;

private:
  std::unique_ptr<TSoapClient> FServiceSoap;
  bool FConnected = false;
};

class TClickatellCom : public TPersistent {
  KELVAT_CLASS(TClickatellCom)
public:
  QString SendSMS(const QString& login, const QString& password, const QString& apiId, const QString& phoneNumber,
                  const QString& textMessage, const QString& sender = QString());
  QString GetBalance(const QString& login, const QString& password, const QString& apiId);
  QString GetMessageStatus(const QString& login, const QString& password, const QString& apiId,
                           const QString& messageId);
};
