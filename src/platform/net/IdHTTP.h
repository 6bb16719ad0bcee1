// TIdHTTP: the HTTP client that the runtime shares for the whole run. It keeps the cookies it
// was given, follows redirects as long as they stay on http or https, sends the same Accept,
// Accept-Charset and User-Agent headers with every request, and always checks the server's
// certificate and host name. Every failure (no connection, a time-out, an HTTP error status, a
// refused certificate) raises ENetError or EHTTPProtocolError with its explanation.
#pragma once

#include "platform/rtl/Component.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TCurlTransfer;
class TStringList;

class TIdHTTP : public TComponent {
  KELVAT_CLASS(TIdHTTP)
public:
  explicit TIdHTTP(TComponent* AOwner);
  ~TIdHTTP() override;

  // Milliseconds to wait for a connection, and for the next data once connected.
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int value) { FConnectTimeout = value; }
  int ReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(int value) { FReadTimeout = value; }

  // GET: the body as text, decoded by the charset the response names (UTF-8 when it names none).
  QString Get(const QString& url);
  // GET: the body as it came.
  QByteArray GetBytes(const QString& url);
  // POST of form fields: each line of fields is one name=value pair, both sides URL-encoded as
  // UTF-8. The body as text, decoded as Get decodes it.
  QString Post(const QString& url, const TStringList& fields);

  // The status code of the last answer; 0 before any.
  int ResponseCode() const { return FResponseCode; }

  static const QByteArray Accept;
  static const QByteArray AcceptCharset;
  static const QByteArray UserAgent;

private:
  QByteArray Perform(const QString& url, const QByteArray* postBody);
  QString DecodeBody(const QByteArray& body) const;

  std::unique_ptr<TCurlTransfer> FTransfer;
  int FConnectTimeout = 0;
  int FReadTimeout = 0;
  int FResponseCode = 0;
  bool FCookiesOn = false;
  QByteArray FContentType;
};

// The address as libcurl takes it: blanks and characters outside ASCII percent-encoded as UTF-8.
QByteArray EncodedUrl(const QString& url);
// A form body: each line a name=value pair, both sides percent-encoded as UTF-8, joined by "&".
QByteArray FormUrlEncoded(const TStringList& fields);
