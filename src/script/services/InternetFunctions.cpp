// The script's HTTP, URL and mail functions over the internet layer; their error box is the
// system's "Error" message with an OK button.
#include "script/services/InternetFunctions.h"

#include "platform/net/IdHTTP.h"
#include "platform/net/NetErrors.h"
#include "platform/net/SmtpClient.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/UserInterface.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Runs the script's web and mail requests and turns network failures into either an error box or
// an exception. The HTTP functions share the caller's client and set its time-outs before a
// request. Only ENetError is caught here; other exceptions pass through to the caller.
constexpr int HttpTimeoutMs = 5000;

void ShowError(const QString& message) {
  UI().MessageDlg(nullptr, QStringLiteral("Error"), message, TMsgDlgType::mtError, mbOK);
}

void SetTimeouts(TIdHTTP& http) {
  http.SetConnectTimeout(HttpTimeoutMs);
  http.SetReadTimeout(HttpTimeoutMs);
}

}  // namespace

QString HTTPGet(TIdHTTP& http, const QString& url, bool enableException) {
  SetTimeouts(http);
  try {
    return http.Get(url);
  } catch (const ENetError& e) {
    // The bare throw passes on the original exception object, and no box appears in that case.
    if (enableException) throw;
    ShowError(e.Message());
  }
  return QString();
}

bool HTTPGetFile(TIdHTTP& http, const QString& url, const QString& saveToFile, bool enableException) {
  SetTimeouts(http);
  QByteArray buffer;
  try {
    // The whole body is held in memory before the file is touched, which is why a failed request
    // cannot damage an existing file.
    buffer = http.GetBytes(url);
  } catch (const ENetError& e) {
    if (enableException) throw;
    ShowError(e.Message());
    return false;
  }
  QString error;
  if (!ReplaceFileContents(saveToFile, buffer, &error))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(saveToFile, error));
  return QFileInfo::exists(saveToFile);
}

QString HTTPPost(TIdHTTP& http, const QString& url, const TStringList& source) {
  SetTimeouts(http);
  try {
    return http.Post(url, source);
  } catch (const ENetError& e) {
    ShowError(e.Message());
  }
  return QString();
}

QString HTTPEncode(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  QString result;
  // Encoding works on bytes of the ANSI code page, not on UTF-16 characters, so the result depends
  // on that code page.
  for (const char c : AnsiEncode(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        QByteArrayView("*@._-$!'()").contains(c)) {
      result += QLatin1Char(c);
    } else if (byte == ' ') {
      result += QLatin1Char('+');
    } else {
      result += QLatin1Char('%');
      // The high half of the byte comes first: "+" is 0x2B, giving digits 2 and 11, so "%2B". That
      // keeps a literal plus distinct from an encoded blank.
      result += QLatin1Char(hex[byte >> 4]);
      result += QLatin1Char(hex[byte & 15]);
    }
  }
  return result;
}

bool OpenURL(const QString& url) {
  // The scheme is compared in lower case, so "HTTPS" passes too. Text without a scheme yields an
  // empty one and is refused before the desktop sees it.
  const QString scheme = QUrl(url.trimmed(), QUrl::TolerantMode).scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
    return false;
  return UI().OpenDocument(url.trimmed());
}

bool SendMail(const QString& host, const QString& userName, const QString& password, int port,
              const QString& fromAddress, const QString& recipient, const QString& subject, const QString& msg,
              const QString& fileName) {
  TOutgoingMail mail;
  mail.From = fromAddress.trimmed();
  mail.Recipient = recipient.trimmed();
  mail.Subject = subject.trimmed();
  mail.Body = msg;
  // Blank lines are skipped, so the default empty fileName sends the mail without attachments.
  for (const QString& line : SplitTextLines(fileName))
    if (!line.isEmpty()) mail.Attachments.append(line);
  TSmtpAccount account;
  account.Host = host.trimmed();
  account.Port = port;
  account.UserName = userName;
  account.Password = password;
  try {
    SendMailMessage(account, mail);
  } catch (const ENetError& e) {
    ShowError(e.Message());
    return false;
  }
  return true;
}
