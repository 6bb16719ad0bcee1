// Static types of the script language, resolved once at compile time. The compiler picks
// typed instructions from these; at run time only the value kinds they imply remain.
#pragma once

#include "platform/pascal/Value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kelvat::pascal {

enum TScriptTypeKind : uint8_t {
  tkInt,  // all integer types; Size and Signed say how a store truncates
  tkChar,
  tkBool,
  tkEnum,
  tkFloat,  // Double, Single, Extended, Real, Currency, TDateTime (Sub tells which)
  tkString,
  tkVariant,
  tkSet,
  tkArray,  // static (Dynamic false, Low..High) or dynamic / open (Low 0)
  tkRecord,
  tkClass,
  tkNil,
  tkRoutine,  // procedure values (@Proc, event handlers)
  tkVoid,
};

struct TType;

struct TField {
  QString Name;
  TType* Type = nullptr;
};

struct TScriptClass {
  QString Name;
  TScriptClass* Parent = nullptr;
  bool IsHost = false;  // a class the host registered (THostClass, platform/pascal/Host.h)
  bool InheritsFrom(const TScriptClass* c) const {
    for (auto* p = this; p; p = p->Parent)
      if (p == c) return true;
    return false;
  }
};

struct TType {
  TScriptTypeKind Kind = tkVoid;
  QString Name;
  uint8_t Size = 8;  // integers: 1, 2, 4 or 8 bytes
  bool Signed = true;
  uint8_t Sub = vtInteger;  // the Variant type code a value of this type carries
  // enumerations and sets
  QStringList EnumNames;
  std::vector<int64_t> EnumValues;  // the ordinal of each name when some are given explicitly
  // The name of an enumeration's ordinal, empty for one that has none.
  QString EnumName(int64_t v) const {
    if (EnumValues.empty()) return v >= 0 && v < EnumNames.size() ? EnumNames[int(v)] : QString();
    for (size_t i = 0; i < EnumValues.size(); ++i)
      if (EnumValues[i] == v) return EnumNames[int(i)];
    return QString();
  }
  TType* Elem = nullptr;  // array element, set base type
  // arrays
  bool Dynamic = true;
  bool Open = false;
  int64_t Low = 0, High = -1;
  // records
  std::vector<TField> Fields;
  // classes
  TScriptClass* Class = nullptr;

  bool IsOrdinal() const { return Kind == tkInt || Kind == tkChar || Kind == tkBool || Kind == tkEnum; }
  bool IsNumeric() const { return Kind == tkInt || Kind == tkFloat; }
  // Elements kept unboxed in arrays.
  bool IsRaw() const { return IsOrdinal() || Kind == tkFloat || (Kind == tkSet && Size <= 8); }
  // A set with elements past 63, kept as 256 bits (platform/pascal/WideSets.h).
  bool IsWideSet() const { return Kind == tkSet && Size > 8; }
  int FieldIndex(const QString& name) const {
    for (size_t i = 0; i < Fields.size(); ++i)
      if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
  }
};

// The value a variable of this type starts with (0, '', False, an empty record ...).
TValue DefaultValue(const TType* t);
// Clamp an integer to the width of its type, the way a store into such a variable wraps.
inline int64_t Truncate(const TType* t, int64_t v) {
  switch (t->Size) {
    case 1: return t->Signed ? int64_t(int8_t(v)) : int64_t(uint8_t(v));
    case 2: return t->Signed ? int64_t(int16_t(v)) : int64_t(uint16_t(v));
    case 4: return t->Signed ? int64_t(int32_t(v)) : int64_t(uint32_t(v));
    default: return v;
  }
}
QString TypeName(const TType* t);

}  // namespace kelvat::pascal
