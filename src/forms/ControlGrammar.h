// How a data-bound control class reads its own forms.xml element. Each class registers its
// grammar beside its type information: the element name that makes it, the parents it may be
// made under, and the function that applies the element's attributes in their order (placing
// the control in its parent at the point its grammar says). The control loader finds a grammar
// by element name, creates the class, applies it, then the attributes every control shares.
#pragma once

#include "forms/DataBinding.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <pugixml.hpp>

struct TControlGrammar {
  QString ElementName;
  const TClassInfo& (*ClassInfo)() = nullptr;
  // Applies the class's own attributes to a new control of the class made for parent.
  void (*Apply)(TControl* control, TWinControl* parent, const pugi::xml_node& element) = nullptr;
  // Null: any parent.
  bool (*AcceptsParent)(const TWinControl* parent) = nullptr;
};

void RegisterControlGrammar(const TControlGrammar& grammar);
// The grammar of an element name, compared exactly (letter case included); null when none.
const TControlGrammar* FindControlGrammar(const QString& elementName);

template <class C>
struct TControlGrammarRegistrar {
  using TApply = void (*)(C& control, TWinControl* parent, const pugi::xml_node& element);
  template <TApply apply>
  static void Applier(TControl* control, TWinControl* parent, const pugi::xml_node& element) {
    apply(*static_cast<C*>(control), parent, element);
  }
  TControlGrammarRegistrar(const char* elementName, void (*apply)(TControl*, TWinControl*, const pugi::xml_node&),
                           bool (*acceptsParent)(const TWinControl*) = nullptr) {
    RegisterControlGrammar({QString::fromLatin1(elementName), &C::StaticClassInfo, apply, acceptsParent});
  }
};

// In the class's .cpp, beside KELVAT_REGISTER_CLASS:
//   KELVAT_REGISTER_GRAMMAR(TdbCheckBox, "TdbCheckBox", LoadCheckBoxAttributes)
#define KELVAT_REGISTER_GRAMMAR(Class, ElementName, Apply, ...)                \
  static const TControlGrammarRegistrar<Class> KelvatGrammarRegistrar_##Class( \
      ElementName, &TControlGrammarRegistrar<Class>::Applier<Apply> __VA_OPT__(, ) __VA_ARGS__);

// The conversions of one element's attributes, as every class's grammar uses them.
class TAttributeReader {
public:
  explicit TAttributeReader(const pugi::xml_node& element);

  // The attribute text; empty when absent.
  QString Text(const char* name) const;
  int Integer(const char* name, int defaultValue) const;
  bool Boolean(const char* name, bool defaultValue) const;
  // True only for the text "True" exactly.
  bool ExactTrue(const char* name) const;
  // The ordinal of the name in the enumeration that equals the text exactly; current when none.
  int NameList(const char* name, const TEnumTypeInfo& type, int current) const;
  // dbFilter: "(" read as "<" and ")" as ">", kept when it is one of accepted, else "=".
  QString Operator(const char* name, const QStringList& accepted) const;

  // Name, then Left, Top, Width and Height (0 when absent), then dbAnchors: four characters,
  // each "2" anchoring left, top, right and bottom in turn; any other length keeps left and top.
  void Name(TControl& control) const;
  void Geometry(TControl& control) const;
  void Anchors(TControl& control) const;
  // Each listed "dbOn..." attribute's text into the property of the same name.
  template <std::size_t N>
  void ScriptProcedures(TScriptProcedures& control, const char* const (&names)[N]) const {
    for (const char* name : names) control.*ScriptProcedureField(name) = Text(name);
  }

private:
  // The element's attributes with a hash of each name: a loader asks an element for some fifty
  // names it mostly lacks, and comparing hashes first spares a string comparison per attribute.
  struct TEntry {
    quint32 Hash;
    pugi::xml_attribute Attribute;
  };
  QVarLengthArray<TEntry, 32> FAttributes;
  static quint32 NameHash(const char* name);
  pugi::xml_attribute Find(const char* name) const;
};

// The operators a date picker's or month calendar's search compares with.
extern const QStringList DateOperators;
