// Building an e-mail with GMime.
#include "platform/net/OutgoingMail.h"

#include "platform/net/NetErrors.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include "platform/net/GMimeLibrary.h"

namespace {

// Turns a TOutgoingMail into finished MIME text plus the two bare addresses for the SMTP envelope.
// BuildMailMessage checks the header fields, parses sender and recipient into the message's own
// address lists, sets the other headers, hangs the body and attachments on the message and writes
// it all out as one string. GMime objects are reference counted: a container takes its own
// reference to what is put in it, so the code gives up its own after each hand-over, by TGPtr or
// by an explicit unref.
template <class T>
struct TUnref {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using TGPtr = std::unique_ptr<T, TUnref<T>>;

void CheckOneLine(const QString& value, const QString& field) {
  if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
    throw ESMTPError(QStringLiteral("The %1 must not hold a line break.").arg(field));
}

// The one mailbox written in text; raises when the text is not exactly one address.
QByteArray AddMailbox(InternetAddressList* list, const QString& text, const QString& field) {
  const QByteArray utf8 = text.toUtf8();
  TGPtr<InternetAddressList> parsed(internet_address_list_parse(nullptr, utf8.constData()));
  // The parser also accepts lists and groups, so both count and type are tested: "a@x, b@x" has
  // length 2 and is refused, and so is one named group.
  if (!parsed || internet_address_list_length(parsed.get()) != 1 ||
      !INTERNET_ADDRESS_IS_MAILBOX(internet_address_list_get_address(parsed.get(), 0)))
    throw ESMTPError(QStringLiteral("The %1 is not one e-mail address: %2").arg(field, text));
  auto* mailbox = INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(parsed.get(), 0));
  // The QByteArray copies the characters, so the address outlives parsed, which owns the mailbox.
  const QByteArray address = internet_address_mailbox_get_addr(mailbox);
  if (address.isEmpty() || address.contains('\r') || address.contains('\n'))
    throw ESMTPError(QStringLiteral("The %1 is not one e-mail address: %2").arg(field, text));
  internet_address_list_append(list, parsed.get());
  return address;
}

// The caller owns the reference that is returned. The file is opened before the part is created,
// so a throw here leaves nothing to release.
GMimeObject* AttachmentPart(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw ESMTPError(QStringLiteral("The file to attach cannot be read: %1").arg(path));
  const QByteArray data = file.readAll();
  GMimePart* part = g_mime_part_new_with_type("application", "octet-stream");
  TGPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
  TGPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  // The wrapper's encoding tells how the stream holds the bytes now, which is unencoded; this one
  // tells how they are written into the message.
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
  // Just the last path component is sent: "/home/u/report.pdf" becomes "report.pdf", so the
  // sender's folders stay out of the mail.
  g_mime_part_set_filename(part, QFileInfo(path).fileName().toUtf8().constData());
  return GMIME_OBJECT(part);
}

}  // namespace

void InitMime() {
  // A function static is initialised once, even when several threads arrive together, so later
  // calls do nothing.
  static const bool done = [] {
    g_mime_init();
    return true;
  }();
  (void)done;
}

TBuiltMail BuildMailMessage(const TOutgoingMail& mail) {
  InitMime();
  CheckOneLine(mail.From, QStringLiteral("sender"));
  CheckOneLine(mail.Recipient, QStringLiteral("recipient"));
  CheckOneLine(mail.Subject, QStringLiteral("subject"));

  TGPtr<GMimeMessage> message(g_mime_message_new(TRUE));
  TBuiltMail built;
  built.FromAddress = AddMailbox(g_mime_message_get_from(message.get()), mail.From, QStringLiteral("sender"));
  built.RecipientAddress = AddMailbox(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_TO),
                                      mail.Recipient, QStringLiteral("recipient"));
  g_mime_message_set_subject(message.get(), mail.Subject.toUtf8().constData(), "utf-8");
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(message.get(), now);
  g_date_time_unref(now);
  const QByteArray domain = built.FromAddress.mid(built.FromAddress.indexOf('@') + 1);
  char* messageId = g_mime_utils_generate_message_id(domain.isEmpty() ? "localhost" : domain.constData());
  g_mime_message_set_message_id(message.get(), messageId);
  g_free(messageId);

  GMimeTextPart* text = g_mime_text_part_new_with_subtype("plain");
  g_mime_text_part_set_text(text, mail.Body.toUtf8().constData());
  g_mime_text_part_set_charset(text, "utf-8");
  g_mime_part_set_content_encoding(GMIME_PART(text), GMIME_CONTENT_ENCODING_8BIT);
  if (mail.Attachments.isEmpty()) {
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(text));
    g_object_unref(text);
  } else {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed));
    // From here the message keeps mixed alive, and text is handed over the same way before the
    // loop. An AttachmentPart that throws therefore leaks neither of them.
    g_object_unref(mixed);
    g_mime_multipart_add(mixed, GMIME_OBJECT(text));
    g_object_unref(text);
    for (const QString& path : mail.Attachments) {
      GMimeObject* part = AttachmentPart(path);
      g_mime_multipart_add(mixed, part);
      g_object_unref(part);
    }
  }

  GMimeFormatOptions* options = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
  char* whole = g_mime_object_to_string(GMIME_OBJECT(message.get()), options);
  g_mime_format_options_free(options);
  // The assignment copies the string, so GMime's buffer can be freed straight after.
  built.Text = whole;
  g_free(whole);
  return built;
}
