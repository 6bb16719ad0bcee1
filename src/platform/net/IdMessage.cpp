// Reading a received e-mail into TIdMessage with GMime.
#include "platform/net/IdMessage.h"

#include "platform/net/NetErrors.h"
#include "platform/net/OutgoingMail.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/TypeInfo.h"

#include "platform/net/GMimeLibrary.h"

// Turns the raw bytes of an e-mail into a subject, a sender and a flat list of parts, and
// describes these classes and their properties for the runtime. LoadFromBytes initialises GMime,
// empties the message, parses the bytes and lets AddParts walk the MIME tree, adding a TIdText or
// TIdAttachment for the leaves. Everything kept is copied into Qt types, so no GMime object
// outlives the load. TIdMessageParts owns the parts, and callers get plain pointers to them.
const TClassInfo& TIdMessagePart::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIdMessagePart>(QStringLiteral("TIdMessagePart"), &TPersistent::StaticClassInfo())
          .String(QStringLiteral("ContentType"), &TIdMessagePart::ContentType, &TIdMessagePart::SetContentType)
          .Build();
  return info;
}

const TClassInfo& TIdText::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIdText>(QStringLiteral("TIdText"), &TIdMessagePart::StaticClassInfo())
                                     .Strings(QStringLiteral("Body"), &TIdText::Body)
                                     .Build();
  return info;
}

const TClassInfo& TIdAttachment::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIdAttachment>(QStringLiteral("TIdAttachment"), &TIdMessagePart::StaticClassInfo())
          .String(QStringLiteral("FileName"), &TIdAttachment::FileName, &TIdAttachment::SetFileName)
          .Build();
  return info;
}

const TClassInfo& TIdMessageParts::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIdMessageParts>(QStringLiteral("TIdMessageParts"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("Count"), &TIdMessageParts::Count, nullptr)
          .Build();
  return info;
}

const TClassInfo& TIdMessage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIdMessage>(QStringLiteral("TIdMessage"), &TComponent::StaticClassInfo())
                                     .Object<TIdMessageParts>(QStringLiteral("MessageParts"), &TIdMessage::MessageParts)
                                     .Build();
  return info;
}

TIdText::TIdText() : FBody(std::make_unique<TStringList>()) {}

TIdText::~TIdText() = default;

// Copies the lines into this part's own list, so the two parts share nothing afterwards. The code
// below the check relies on AssignError not returning, because text is null there.
void TIdText::Assign(const TPersistent* source) {
  const auto* text = dynamic_cast<const TIdText*>(source);
  if (!text) AssignError(source);
  SetContentType(text->ContentType());
  *FBody = *text->FBody;
}

void TIdAttachment::Assign(const TPersistent* source) {
  const auto* attachment = dynamic_cast<const TIdAttachment*>(source);
  if (!attachment) AssignError(source);
  SetContentType(attachment->ContentType());
  FFileName = attachment->FFileName;
  FData = attachment->FData;
}

// ReplaceFileContents reports a failure through its result and error text; both are turned into
// one exception that names the file.
void TIdAttachment::SaveToFile(const QString& fileName) const {
  QString error;
  if (!ReplaceFileContents(fileName, FData, &error))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
}

TIdMessagePart* TIdMessageParts::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)].get();
}

// Items checks the index, and the virtual Assign checks the kind: a TIdText put over a
// TIdAttachment ends in AssignError.
void TIdMessageParts::SetItems(int index, const TIdMessagePart* value) { Items(index)->Assign(value); }

TIdMessage::TIdMessage(TComponent* AOwner) : TComponent(AOwner), FMessageParts(std::make_unique<TIdMessageParts>()) {}

// Destroys the parts, so pointers obtained earlier from Items are no longer valid, also after a
// new LoadFromBytes.
void TIdMessage::Clear() {
  FMessageParts->Clear();
  FSubject.clear();
  FFrom.clear();
}

namespace {

// Takes over a string that GMime allocated for the caller, and frees it. Do not pass borrowed
// strings such as the subject or a part's file name. Null gives an empty string.
QString TakeUtf8(char* text) {
  const QString result = QString::fromUtf8(text);
  g_free(text);
  return result;
}

// Returns the bytes with the transfer encoding undone: base64 "SGk=" becomes "Hi". A part without
// content gives an empty array.
QByteArray DecodedContent(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return QByteArray();
  GMimeStream* out = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(content, out);
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
  // The copy must come before the unref, since the byte array is released together with the
  // stream.
  const QByteArray result(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
  g_object_unref(out);
  return result;
}

QString ContentTypeOf(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  return type ? TakeUtf8(g_mime_content_type_get_mime_type(type)) : QStringLiteral("text/plain");
}

// Walks depth first. A mixed message holding an alternative (plain, html) and then a PDF gives
// entries 0 plain, 1 html and 2 PDF; the two multiparts add no entry themselves.
void AddParts(GMimeObject* object, TIdMessageParts* parts) {
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
      AddParts(g_mime_multipart_get_part(multipart, i), parts);
    return;
  }
  // Has to be tested before GMIME_IS_PART: a GMimeMessagePart is not a GMimePart, so the forwarded
  // message would be dropped there.
  if (GMIME_IS_MESSAGE_PART(object)) {
    // A message forwarded inside this one is kept whole, as a file of its own.
    auto attachment = std::make_unique<TIdAttachment>();
    attachment->SetContentType(ContentTypeOf(object));
    attachment->SetFileName(QStringLiteral("message.eml"));
    // Without an inner message the attachment is still added, with empty data.
    if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
      char* whole = g_mime_object_to_string(GMIME_OBJECT(inner), nullptr);
      attachment->SetData(QByteArray(whole));
      g_free(whole);
    }
    parts->Add(std::move(attachment));
    return;
  }
  if (!GMIME_IS_PART(object)) return;
  GMimePart* part = GMIME_PART(object);
  const char* fileName = g_mime_part_get_filename(part);
  // A text part that has a file name or is marked as an attachment goes on to the attachment
  // branch, where its bytes stay in their original charset.
  if (GMIME_IS_TEXT_PART(object) && !fileName && !g_mime_part_is_attachment(part)) {
    auto text = std::make_unique<TIdText>();
    text->SetContentType(ContentTypeOf(object));
    // When no text comes back the part is still added, with an empty Body, so the order and number
    // of entries hold.
    if (char* body = g_mime_text_part_get_text(GMIME_TEXT_PART(object))) text->Body()->SetText(TakeUtf8(body));
    parts->Add(std::move(text));
    return;
  }
  auto attachment = std::make_unique<TIdAttachment>();
  attachment->SetContentType(ContentTypeOf(object));
  // Parts that are not text land here even without a name, an inline image for example; their
  // FileName is then empty.
  attachment->SetFileName(fileName ? QString::fromUtf8(fileName) : QString());
  attachment->SetData(DecodedContent(part));
  parts->Add(std::move(attachment));
}

}  // namespace

void TIdMessage::LoadFromBytes(const QByteArray& raw, bool headersOnly) {
  InitMime();
  // Done before parsing, so a message object can be reused, and a failed load leaves it empty and
  // not with the previous mail.
  Clear();
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  // The parser holds its own reference to the stream, so this one can go at once. Parser and
  // stream are thus both released before the exception below can be raised.
  g_object_unref(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  if (!message) throw EPOP3Error(QStringLiteral("The server's answer is not an e-mail message."));
  if (const char* subject = g_mime_message_get_subject(message)) FSubject = QString::fromUtf8(subject);
  // The list belongs to the message, but the string made from it is ours, so TakeUtf8 frees it.
  // FALSE asks for readable names instead of the encoded header form.
  if (InternetAddressList* from = g_mime_message_get_from(message))
    FFrom = TakeUtf8(internet_address_list_to_string(from, nullptr, FALSE));
  GMimeObject* body = g_mime_message_get_mime_part(message);
  if (!headersOnly && body) AddParts(body, FMessageParts.get());
  // Comes last because subject, from and body all belong to the message and go with it.
  g_object_unref(message);
}
