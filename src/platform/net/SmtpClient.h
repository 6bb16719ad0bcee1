// Sending one e-mail over SMTP. The connection starts in plain text and must switch to TLS with
// STARTTLS before anything else is said: a server that does not offer it is left before the user
// name or password is sent. The server's certificate and host name are checked. Every failure
// raises ESMTPError with the reason.
#pragma once

#include "platform/net/OutgoingMail.h"

struct TSmtpAccount {
  QString Host;
  int Port = 25;
  QString UserName;  // empty: no login
  QString Password;
  int ConnectTimeout = 5000;
  int ReadTimeout = 2000;
};

void SendMailMessage(const TSmtpAccount& account, const TOutgoingMail& mail);
