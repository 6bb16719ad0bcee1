// TIdMessage: an e-mail as the POP3 client receives it, read with GMime. Each leaf part of the
// MIME tree becomes one entry of MessageParts, in the order they appear: a part with a file
// name or an attachment disposition is a TIdAttachment holding its decoded bytes, any other
// text part a TIdText whose Body holds its text decoded from its charset; a message that is a
// single text part has that part as its only entry.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TIdMessagePart : public TPersistent {
  KELVAT_CLASS(TIdMessagePart)
public:
  // "text/plain", "application/pdf" ...
  QString ContentType() const { return FContentType; }
  void SetContentType(const QString& value) { FContentType = value; }

private:
  QString FContentType;
};

class TIdText : public TIdMessagePart {
  KELVAT_CLASS(TIdText)
public:
  TIdText();
  ~TIdText() override;
  TStringList* Body() const { return FBody.get(); }
  // Writing the body assigns the lines.
  void SetBody(const TStringList& value) { *FBody = value; }
  void Assign(const TPersistent* source) override;

private:
  std::unique_ptr<TStringList> FBody;
};

class TIdAttachment : public TIdMessagePart {
  KELVAT_CLASS(TIdAttachment)
public:
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }
  const QByteArray& Data() const { return FData; }
  void SetData(const QByteArray& value) { FData = value; }
  // Writes the decoded contents to fileName, replacing it; a failure raises EFCreateError.
  void SaveToFile(const QString& fileName) const;
  void Assign(const TPersistent* source) override;

private:
  QString FFileName;
  QByteArray FData;
};

class TIdMessageParts : public TPersistent {
  KELVAT_CLASS(TIdMessageParts)
public:
  int Count() const { return int(FItems.size()); }
  // Raise EListError "List index out of bounds (N)" outside 0..Count-1.
  TIdMessagePart* Items(int index) const;
  // Copies value into the part at index (a part of the same kind only).
  void SetItems(int index, const TIdMessagePart* value);
  void Add(std::unique_ptr<TIdMessagePart> part) { FItems.push_back(std::move(part)); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TIdMessagePart>> FItems;
};

class TIdMessage : public TComponent {
  KELVAT_CLASS(TIdMessage)
public:
  explicit TIdMessage(TComponent* AOwner);

  TIdMessageParts* MessageParts() const { return FMessageParts.get(); }
  // The decoded Subject and From header fields.
  QString Subject() const { return FSubject; }
  QString From() const { return FFrom; }
  // Forgets the headers and the parts.
  void Clear();
  // Reads a whole message, or only its headers (the parts then stay empty). Raises EPOP3Error
  // when the text is no message at all.
  void LoadFromBytes(const QByteArray& raw, bool headersOnly = false);

private:
  std::unique_ptr<TIdMessageParts> FMessageParts;
  QString FSubject;
  QString FFrom;
};
