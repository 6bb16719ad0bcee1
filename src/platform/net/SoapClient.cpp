// SOAP calls for the SMS gateway.
#include "platform/net/SoapClient.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/IdHTTP.h"
#include "platform/net/NetSettings.h"

#include <QUrl>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include "platform/net/CurlLibrary.h"

namespace {

// Performs SOAP calls by HTTP post and reads the strings out of the answers. Call checks the
// gateway address, builds the envelope with pugixml, posts it with libcurl and passes the body and
// HTTP status to ParseSoapAnswer. Answer elements are found by local name, because a server may
// choose its own namespace prefixes. A TSoapClient keeps no state from one call to the next beyond
// its endpoint, namespace and time-outs.
const char* const EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

// The element's name without its namespace prefix.
const char* LocalName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Gives a null node when there is no match. pugixml lets a null node be queried and answers with
// null or empty again, so lookups can be nested without a check at each level.
pugi::xml_node Child(const pugi::xml_node& node, const char* localName) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && std::strcmp(LocalName(child), localName) == 0) return child;
  return pugi::xml_node();
}

pugi::xml_node FirstElement(const pugi::xml_node& node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) return child;
  return pugi::xml_node();
}

QString Text(const pugi::xml_node& node) { return QString::fromUtf8(node.child_value()); }

}  // namespace

void CheckGatewayAddress(const QString& address) {
  // An address without a scheme, such as "sms.example", yields an empty string here and is
  // refused.
  const QString scheme = QUrl(address).scheme().toLower();
  if (scheme == QLatin1String("https")) return;
  if (scheme == QLatin1String("http") && NetSettings().AllowHttpGateways) return;
  throw ENetError(QStringLiteral("The SMS gateway address must begin with https://: %1").arg(address));
}

TSoapClient::TSoapClient(const QString& endpoint, const QString& serviceNamespace)
    : FEndpoint(endpoint), FNamespace(serviceNamespace) {}

QStringList TSoapClient::Call(const QString& operation, const TSoapParams& params) {
  try {
    CheckGatewayAddress(FEndpoint);
  } catch (const ENetError& e) {
    // Rethrown under the type that callers of Call expect, with the same text.
    throw ESOAPError(e.Message());
  }
  pugi::xml_document request;
  pugi::xml_node declaration = request.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node envelope = request.append_child("soap:Envelope");
  envelope.append_attribute("xmlns:soap") = EnvelopeNamespace;
  pugi::xml_node call = envelope.append_child("soap:Body").append_child(operation.toUtf8().constData());
  // Set as the default namespace, so the parameter elements below inherit it and need no prefix.
  call.append_attribute("xmlns") = FNamespace.toUtf8().constData();
  // Parameters are written in list order, and pugixml escapes characters such as & and < when
  // saving.
  for (const auto& [name, value] : params)
    call.append_child(name.toUtf8().constData()).text() = value.toUtf8().constData();
  std::ostringstream text;
  request.save(text, "", pugi::format_raw);
  const std::string body = text.str();

  TCurlTransfer transfer;
  transfer.Reset(ConnectTimeout, ReadTimeout);
  CURL* curl = transfer.Handle();
  const QByteArray url = EncodedUrl(FEndpoint);
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
  // libcurl does not copy this data, so body must stay alive and unchanged until TryPerform
  // returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  TCurlStringList headers;
  headers.Add("Content-Type: text/xml; charset=utf-8");
  // Namespace "urn:sms" and operation "Auth" give the value "urn:sms/Auth", with the double quotes
  // as part of the header.
  headers.Add("SOAPAction: \"" + (FNamespace + QLatin1Char('/') + operation).toUtf8() + "\"");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.List());
  QString error;
  if (!transfer.TryPerform(error)) throw ESOAPError(error);
  return ParseSoapAnswer(transfer.Body, int(transfer.ResponseCode()));
}

QStringList ParseSoapAnswer(const QByteArray& body, int httpStatus) {
  pugi::xml_document answer;
  const bool parsed = answer.load_buffer(body.constData(), size_t(body.size()));
  const pugi::xml_node answerBody = parsed ? Child(Child(answer, "Envelope"), "Body") : pugi::xml_node();
  // Looked for before the HTTP status, because SOAP 1.1 sends faults with status 500; the other
  // order would replace the fault's own text with a bare status number.
  if (const pugi::xml_node fault = Child(answerBody, "Fault"))
    throw ESOAPFault(Text(Child(fault, "faultstring")).trimmed());
  if (httpStatus >= 400) throw ESOAPError(QStringLiteral("The service answered with HTTP status %1.").arg(httpStatus));
  if (!answerBody) throw ESOAPError(QStringLiteral("The service's answer is not a SOAP message."));

  // The body's first element is the response, and that one's first element is the result. A
  // response with no element inside gives an empty list, not an error.
  const pugi::xml_node result = FirstElement(FirstElement(answerBody));
  if (!result) return {};
  QStringList strings;
  bool isArray = false;
  for (pugi::xml_node item = result.first_child(); item; item = item.next_sibling())
    if (item.type() == pugi::node_element && std::strcmp(LocalName(item), "ResultArray") == 0) {
      isArray = true;
      strings << Text(item);
    }
  // Without any ResultArray the result counts as one string, even an empty one, so the list has
  // one entry.
  if (!isArray) strings << Text(result);
  return strings;
}
