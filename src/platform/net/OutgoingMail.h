// One e-mail to send: who sends it to whom, its subject and UTF-8 text, and files to attach.
// BuildMailMessage turns it into MIME text with GMime: headers outside ASCII encoded, the text
// as 8bit UTF-8, each file a base64 part under its own name. It refuses a header field holding
// a line break (it would smuggle further headers in), a sender or recipient that is not one
// address, and a file to attach that cannot be read, raising ESMTPError with the reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TOutgoingMail {
  QString From;
  QString Recipient;
  QString Subject;
  QString Body;
  QStringList Attachments;  // file paths
};

struct TBuiltMail {
  QByteArray Text;         // the whole message, lines ending in CR LF
  QByteArray FromAddress;  // the bare addresses, for the envelope
  QByteArray RecipientAddress;
};

TBuiltMail BuildMailMessage(const TOutgoingMail& mail);

// Starts GMime once for the process.
void InitMime();
