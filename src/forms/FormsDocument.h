// The designer's XML files as the loaders read them: the bytes are taken in whatever encoding
// the XML declaration names, turned into UTF-8 and parsed by pugixml with no DTD processing and
// no external entities, so a file can never make the runtime fetch or expand anything.
#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

#include "platform/rtl/Exceptions.h"

// A designer file that cannot be read or parsed.
KELVAT_DECLARE_EXCEPTION(EXMLDocError, Exception)

class TFormsDocument {
public:
  // Reads and parses the file; raises an Exception whose message names the file (and the line
  // and column of a syntax error) when the file is missing, unreadable, in an unknown encoding
  // or not well-formed.
  void LoadFromFile(const QString& fileName);
  // Same for bytes already in memory; fileName only names the source in messages.
  void LoadFromBytes(const QByteArray& bytes, const QString& fileName);

  // The top-level element "main"; raises when the document has none.
  pugi::xml_node Main() const;

  const QString& FileName() const { return FFileName; }
  pugi::xml_document& Document() { return FDocument; }

  // The pugixml options the loaders parse with: escapes and character references decoded,
  // attribute whitespace normalised as XML requires, everything but elements and text dropped.
  static unsigned ParseOptions();

private:
  QByteArray FBuffer;
  pugi::xml_document FDocument;
  QString FFileName;
};

// The bytes of an XML file re-encoded as UTF-8, following its byte-order mark or the encoding its
// declaration names (UTF-8 when it names none); raises an Exception naming the file when the
// encoding is unknown or the bytes are not valid in it.
QByteArray XmlBytesToUtf8(const QByteArray& bytes, const QString& fileName);

// The text of an attribute as the loaders read it: an absent attribute reads as the empty text.
inline QString AttrText(const pugi::xml_node& node, const char* name) {
  return QString::fromUtf8(node.attribute(name).value());
}

// The element's name as a QString.
inline QString NodeName(const pugi::xml_node& node) { return QString::fromUtf8(node.name()); }
