// TSoapClient: document-style SOAP 1.1 calls over libcurl, written and read with pugixml. Each
// call posts one operation element in the service's namespace with its parameters as child
// elements, under the SOAPAction "namespace/operation", and reads the strings of its answer:
// the result element's text, or each ResultArray element inside it. A fault raises ESOAPFault
// with the fault's text; any other failure ESOAPError.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using TSoapParams = QList<QPair<QString, QString>>;

class TSoapClient {
public:
  TSoapClient(const QString& endpoint, const QString& serviceNamespace);
  QStringList Call(const QString& operation, const TSoapParams& params = {});

  int ConnectTimeout = 5000;
  int ReadTimeout = 30000;

private:
  QString FEndpoint;
  QString FNamespace;
};

// The strings of an answer that came with the given HTTP status; raises as Call does.
QStringList ParseSoapAnswer(const QByteArray& body, int httpStatus);

// Raises ENetError when address is not an https address, or an http one while the settings
// allow SMS gateways on plain http.
void CheckGatewayAddress(const QString& address);
