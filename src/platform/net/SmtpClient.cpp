// SMTP with required STARTTLS on libcurl.
#include "platform/net/SmtpClient.h"

#include "platform/net/CurlTransfer.h"

#include <cstring>
#include "platform/net/CurlLibrary.h"

namespace {

// Sends one message over SMTP with libcurl, feeding it from memory. SendMailMessage builds the
// message first, so a bad address or attachment raises before any connection is made. During the
// transfer libcurl calls ReadUpload repeatedly, and the TUpload cursor remembers how far it has
// got in the built text.
struct TUpload {
  const QByteArray* Data;
  qsizetype Offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<TUpload*>(user);
  const size_t left = size_t(upload->Data->size() - upload->Offset);
  // With a 16384-byte buffer, a text of 40000 bytes goes out as 16384, 16384 and 7232 bytes; a
  // further call would return 0, which means the end.
  const size_t length = std::min(left, size * count);
  std::memcpy(buffer, upload->Data->constData() + upload->Offset, length);
  upload->Offset += qsizetype(length);
  return length;
}

}  // namespace

void SendMailMessage(const TSmtpAccount& account, const TOutgoingMail& mail) {
  const TBuiltMail built = BuildMailMessage(mail);
  TCurlTransfer transfer;
  transfer.Reset(account.ConnectTimeout, account.ReadTimeout);
  CURL* curl = transfer.Handle();
  const QByteArray url = ServerUrl("smtp", account.Host, account.Port);
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  const QByteArray userName = account.UserName.toUtf8();
  const QByteArray password = account.Password.toUtf8();
  if (!userName.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, userName.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  const QByteArray from = "<" + built.FromAddress + ">";
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
  // libcurl keeps a pointer to this list, not a copy, so it must live until TryPerform returns.
  TCurlStringList recipients;
  recipients.Add("<" + built.RecipientAddress + ">");
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.List());
  TUpload upload{&built.Text};
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(built.Text.size()));
  QString error;
  if (!transfer.TryPerform(error)) throw ESMTPError(error);
}
