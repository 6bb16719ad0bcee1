// The grammar registry and the attribute conversions the grammars share.
#include "forms/ControlGrammar.h"

#include "forms/FormsDocument.h"
#include "forms/TextToValue.h"

#include <QHash>
#include <cstring>

namespace {
// Keeps the grammars by element name and turns XML attribute texts into control values. The
// registry is created on first use because the registrars are static objects in other source
// files, whose order of construction is not fixed. TAttributeReader hashes an element's attribute
// names once, and its conversions all reach their text through Find.
QHash<QString, TControlGrammar>& Grammars() {
  static QHash<QString, TControlGrammar> grammars;
  return grammars;
}
}  // namespace

const QStringList DateOperators = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                                   QStringLiteral("<=")};

// Registering a name a second time replaces the first grammar.
void RegisterControlGrammar(const TControlGrammar& grammar) { Grammars().insert(grammar.ElementName, grammar); }

// The pointer leads into the registry itself, so it should not be kept across a later
// registration.
const TControlGrammar* FindControlGrammar(const QString& elementName) {
  auto it = Grammars().constFind(elementName);
  return it == Grammars().constEnd() ? nullptr : &it.value();
}

// Holds handles, not copies: the XML document must outlive the reader.
TAttributeReader::TAttributeReader(const pugi::xml_node& element) {
  for (const pugi::xml_attribute& a : element.attributes()) FAttributes.append({NameHash(a.name()), a});
}

quint32 TAttributeReader::NameHash(const char* name) {
  quint32 hash = 2166136261u;  // FNV-1a
  // The cast keeps bytes above 127 from being sign-extended; the product wraps at 32 bits by
  // design.
  for (; *name; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
  return hash;
}

// Equal hashes can belong to different names, so the text decides. A missing name gives a null
// attribute, whose value reads as empty text.
pugi::xml_attribute TAttributeReader::Find(const char* name) const {
  const quint32 hash = NameHash(name);
  for (const TEntry& e : FAttributes)
    if (e.Hash == hash && std::strcmp(e.Attribute.name(), name) == 0) return e.Attribute;
  return pugi::xml_attribute();
}

QString TAttributeReader::Text(const char* name) const { return QString::fromUtf8(Find(name).value()); }

int TAttributeReader::Integer(const char* name, int defaultValue) const {
  return TextToIntDef(Text(name), defaultValue);
}

bool TAttributeReader::Boolean(const char* name, bool defaultValue) const {
  return TextToBoolDef(Text(name), defaultValue);
}

bool TAttributeReader::ExactTrue(const char* name) const { return TextIsExactTrue(Text(name)); }

int TAttributeReader::NameList(const char* name, const TEnumTypeInfo& type, int current) const {
  return EnumOrdinalByName(type.Names, Text(name), current);
}

// XML text would need "<" escaped, hence the brackets: ")=" becomes ">=". With DateOperators "()"
// becomes "<>", which is not listed, and gives "=".
QString TAttributeReader::Operator(const char* name, const QStringList& accepted) const {
  QString text = Text(name);
  text.replace(QLatin1Char('('), QLatin1Char('<')).replace(QLatin1Char(')'), QLatin1Char('>'));
  return accepted.contains(text) ? text : QStringLiteral("=");
}

void TAttributeReader::Name(TControl& control) const { control.SetName(Text("Name")); }

void TAttributeReader::Geometry(TControl& control) const {
  control.SetLeft(Integer("Left", 0));
  control.SetTop(Integer("Top", 0));
  control.SetWidth(Integer("Width", 0));
  control.SetHeight(Integer("Height", 0));
}

// "2020" anchors left and right, and "0000" removes every anchor; a text of another length returns
// before anything is set.
void TAttributeReader::Anchors(TControl& control) const {
  const QString text = Text("dbAnchors");
  if (text.size() != 4) return;
  const TAnchorKind sides[] = {akLeft, akTop, akRight, akBottom};
  TAnchors anchors = 0;
  for (int i = 0; i < 4; ++i)
    if (text[i] == QLatin1Char('2')) anchors |= AnchorSet(sides[i]);
  control.SetAnchors(anchors);
}
