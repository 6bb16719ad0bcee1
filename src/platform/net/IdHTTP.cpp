// The shared HTTP client on libcurl.
#include "platform/net/IdHTTP.h"

#include "platform/net/CurlTransfer.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

#include <QStringDecoder>
#include <QUrl>
#include "platform/net/CurlLibrary.h"

// Performs GET and form POST requests through one libcurl transfer that is created on first use
// and then kept, which is how cookies carry over from one request to the next. Get, GetBytes and
// Post all go through Perform, which sets the options afresh, runs the transfer and stores the
// status and content type in the object. DecodeBody then reads that stored content type, so it
// must follow the Perform whose body it decodes.
const QByteArray TIdHTTP::Accept = QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
const QByteArray TIdHTTP::AcceptCharset = QByteArrayLiteral("UTF-8");
const QByteArray TIdHTTP::UserAgent =
    QByteArrayLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)");

// The description is built on the first call and shared afterwards. ResponseCode is given no
// setter, so it can be read but not written through it.
const TClassInfo& TIdHTTP::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIdHTTP>(QStringLiteral("TIdHTTP"), &TComponent::StaticClassInfo())
          .Integer(QStringLiteral("ConnectTimeout"), &TIdHTTP::ConnectTimeout, &TIdHTTP::SetConnectTimeout)
          .Integer(QStringLiteral("ReadTimeout"), &TIdHTTP::ReadTimeout, &TIdHTTP::SetReadTimeout)
          .Integer(QStringLiteral("ResponseCode"), &TIdHTTP::ResponseCode, nullptr)
          .Build();
  return info;
}

TIdHTTP::TIdHTTP(TComponent* AOwner) : TComponent(AOwner) {}

// Defined here, where TCurlTransfer is a complete type; in the header it is only declared, and
// unique_ptr could not delete it.
TIdHTTP::~TIdHTTP() = default;

// Tolerant mode encodes a blank, "a b" to "a%20b", but keeps an existing "%20" as it is instead of
// encoding it twice.
QByteArray EncodedUrl(const QString& url) { return QUrl(url.trimmed(), QUrl::TolerantMode).toEncoded(); }

// The lines "name=A B" and "q=1=2" give "name=A%20B&q=1%3D2": the first "=" divides a line, later
// ones belong to the value. A line without "=" is sent as a bare name.
QByteArray FormUrlEncoded(const TStringList& fields) {
  QByteArray body;
  for (int i = 0; i < fields.Count(); ++i) {
    const QString line = fields.Strings(i);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!body.isEmpty()) body += '&';
    if (equals < 0) {
      body += line.toUtf8().toPercentEncoding();
      continue;
    }
    body += line.left(equals).toUtf8().toPercentEncoding();
    body += '=';
    body += line.mid(equals + 1).toUtf8().toPercentEncoding();
  }
  return body;
}

QByteArray TIdHTTP::Perform(const QString& url, const QByteArray* postBody) {
  if (!FTransfer) FTransfer = std::make_unique<TCurlTransfer>();
  TCurlTransfer& transfer = *FTransfer;
  transfer.Reset(FConnectTimeout, FReadTimeout, false);
  CURL* curl = transfer.Handle();
  const QByteArray address = EncodedUrl(url);
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
  // An empty name turns the cookie engine on without reading a file. Once is enough: the
  // engine and what it collected outlive the resets between requests.
  if (!FCookiesOn) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  FCookiesOn = true;
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent.constData());
  // libcurl keeps a pointer to this list and does not copy it, so it must stay in scope until the
  // transfer has run.
  TCurlStringList headers;
  headers.Add("Accept: " + Accept);
  headers.Add("Accept-Charset: " + AcceptCharset);
  if (postBody) {
    headers.Add("Content-Type: application/x-www-form-urlencoded; charset=UTF-8");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size keeps libcurl from measuring the body as a C string. The bytes are not
    // copied either, so postBody has to outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(postBody->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->constData());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.List());

  // Cleared first, so that a transfer that raises leaves 0 and no charset from the previous
  // answer.
  FResponseCode = 0;
  FContentType.clear();
  transfer.Perform();
  FResponseCode = int(transfer.ResponseCode());
  char* contentType = nullptr;
  // The string belongs to the curl handle, hence the copy into FContentType; it is null when the
  // answer named no type.
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    FContentType = contentType;
  if (FResponseCode >= 400) {
    QByteArray statusLine;
    // The last match wins: after a redirect, a 404 line replaces the 302 line before it.
    // FResponseCode is already set, so callers can still read it after the exception.
    for (const QByteArray& line : transfer.HeaderLines)
      if (line.startsWith("HTTP/")) statusLine = line;
    if (statusLine.isEmpty()) statusLine = "HTTP " + QByteArray::number(FResponseCode);
    throw EHTTPProtocolError(QString::fromLatin1(statusLine));
  }
  return std::move(transfer.Body);
}

QString TIdHTTP::DecodeBody(const QByteArray& body) const {
  QByteArray charset;
  for (const QByteArray& parameter : FContentType.split(';')) {
    const QByteArray item = parameter.trimmed();
    // 8 is the length of "charset=". The parameter charset="ISO-8859-1" yields ISO-8859-1 without
    // the quotes.
    if (item.toLower().startsWith("charset=")) charset = item.mid(8).trimmed().replace('"', QByteArray());
  }
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.constData());
    // A charset name Qt does not know falls through to UTF-8 instead of failing.
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}

QString TIdHTTP::Get(const QString& url) { return DecodeBody(Perform(url, nullptr)); }

QByteArray TIdHTTP::GetBytes(const QString& url) { return Perform(url, nullptr); }

QString TIdHTTP::Post(const QString& url, const TStringList& fields) {
  const QByteArray body = FormUrlEncoded(fields);
  return DecodeBody(Perform(url, &body));
}
