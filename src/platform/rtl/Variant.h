// The class library's Variant: one value of any script-visible kind, with the library's rules for
// conversion, arithmetic and comparison. It sits on the script engine's hot paths, so numbers live
// inline (no heap), strings are an implicitly shared QString and arrays are copy-on-write.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>

// VarType codes, with the class library's numbers.
enum : quint16 {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varString = 0x0100,
  varUString = 0x0102,
  // An object reference; the library has no code for it (it passes objects as integers), so this
  // one is ours, outside the ranges the library uses.
  varObject = 0x0FF0,
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
};

class TVariantArray;

class TVariant {
public:
  TVariant() noexcept : FType(varEmpty) { FData.I64 = 0; }
  TVariant(bool value) noexcept : FType(varBoolean) {
    FData.I64 = 0;
    FData.Bool = value;
  }
  TVariant(int value) noexcept : FType(varInteger) { FData.I64 = value; }
  TVariant(qint64 value) noexcept : FType(varInt64) { FData.I64 = value; }
  TVariant(long value) noexcept : FType(varInt64) { FData.I64 = qint64(value); }  // qsizetype
  TVariant(unsigned value) noexcept : FType(varLongWord) { FData.I64 = qint64(value); }
  TVariant(double value) noexcept : FType(varDouble) { FData.Dbl = value; }
  TVariant(Currency value) noexcept : FType(varCurrency) { FData.I64 = value.Scaled(); }
  TVariant(const QString& value);
  TVariant(QString&& value) noexcept;
  TVariant(const char* utf8);
  TVariant(TObject* object) noexcept : FType(varObject) { FData.Ptr = object; }
  // Any object of the class library is a reference; any other pointer would silently become a
  // Boolean, so it does not compile.
  template <typename T>
  requires std::is_base_of_v<TObject, T> TVariant(T* object)
  noexcept : FType(varObject) { FData.Ptr = static_cast<TObject*>(object); }
  template <typename T>
  requires(!std::is_base_of_v<TObject, T>) TVariant(T*)
  = delete;
  TVariant(const TVariant& other);
  // Numbers and objects move inline; strings and arrays out of line.
  TVariant(TVariant&& other) noexcept : FType(other.FType) {
    if (NeedsRelease()) {
      MoveFrom(other);
      return;
    }
    FData = other.FData;
    other.FType = varEmpty;
    other.FData.I64 = 0;
  }
  TVariant& operator=(const TVariant& other);
  TVariant& operator=(TVariant&& other) noexcept {
    if (this != &other) {
      if (NeedsRelease()) Release();
      new (this) TVariant(std::move(other));
    }
    return *this;
  }
  ~TVariant() {
    if (NeedsRelease()) Release();
  }

  static TVariant Null() noexcept {
    TVariant v;
    v.FType = varNull;
    return v;
  }
  static TVariant FromDate(TDateTime value) noexcept {
    TVariant v;
    v.FType = varDate;
    v.FData.Dbl = value;
    return v;
  }
  static TVariant FromPointer(void* object) noexcept {
    TVariant v;
    v.FType = varObject;
    v.FData.Ptr = object;
    return v;
  }
  // An array of the given bounds whose elements are Unassigned (the element type is kept only as
  // information; every element is itself a variant).
  static TVariant CreateArray(int lowBound, int highBound, quint16 elementType = varVariant);
  static TVariant ArrayOf(std::initializer_list<TVariant> items);
  static TVariant ArrayOf(const QList<TVariant>& items);

  quint16 VarType() const noexcept { return FType; }
  bool IsEmpty() const noexcept { return FType == varEmpty; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsArray() const noexcept { return (FType & varArray) != 0; }
  bool IsString() const noexcept { return FType == varUString || FType == varString || FType == varOleStr; }
  bool IsNumeric() const noexcept;  // the integer kinds, the floats and currency (not Boolean, not date)
  bool IsOrdinal() const noexcept;  // the integer kinds and Boolean
  bool IsFloat() const noexcept { return FType == varDouble || FType == varSingle || FType == varCurrency; }

  // Strict conversions: the class library's rules; Null (and anything that does not convert)
  // raises EVariantError. Unassigned gives 0, False or ''.
  int ToInteger() const {
    if (FType == varInteger) return int(FData.I64);  // the usual case, inline
    return ToIntegerOther();
  }
  qint64 ToInt64() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  TDateTime ToDateTime() const;
  bool ToBoolean() const;
  QString ToString() const;
  TObject* ToObject() const;  // an object reference; 0 is nil, any other integer a cast error
  void* ToPointer() const;

  // Direct access for callers that already checked VarType(); no conversion.
  qint64 RawInt() const noexcept { return FData.I64; }
  double RawDouble() const noexcept { return FData.Dbl; }
  const QString& RawString() const noexcept;

  // Array access; bounds are checked (EVariantError "Variant or safe array index out of bounds").
  int ArrayLowBound() const;
  int ArrayHighBound() const;
  int ArrayCount() const;
  const TVariant& ArrayItem(int index) const;
  void SetArrayItem(int index, const TVariant& value);
  void ArrayRedim(int highBound);
  QList<TVariant> ArrayItems() const;

  // The same value converted to another VarType (VarAsType).
  TVariant AsType(quint16 varType) const;

private:
  friend class TVariantArray;
  bool NeedsRelease() const noexcept {
    // The numbers, Empty and Null (the codes below varOleStr) settle it with one comparison.
    return FType >= varOleStr &&
           (FType == varUString || FType == varString || FType == varOleStr || (FType & varArray));
  }
  void Release() noexcept;
  void CopyFrom(const TVariant& other);
  void MoveFrom(TVariant& other) noexcept;
  int ToIntegerOther() const;
  [[noreturn]] void CastError(quint16 target) const;

  quint16 FType;
  union {
    bool Bool;
    qint64 I64;
    double Dbl;
    void* Ptr;
    TVariantArray* Arr;
    alignas(QString) unsigned char Str[sizeof(QString)];
  } FData;
};

// The name the library gives a VarType in its messages ("Null", "Integer", "UnicodeString" ...).
QString VarTypeAsText(quint16 varType);

// Strict and lenient helpers with the library's names.
inline quint16 VarType(const TVariant& v) noexcept { return v.VarType(); }
inline bool VarIsNull(const TVariant& v) noexcept { return v.IsNull(); }
inline bool VarIsEmpty(const TVariant& v) noexcept { return v.IsEmpty(); }
inline bool VarIsClear(const TVariant& v) noexcept { return v.IsEmpty(); }
inline bool VarIsArray(const TVariant& v) noexcept { return v.IsArray(); }
inline bool VarIsStr(const TVariant& v) noexcept { return v.IsString(); }
inline bool VarIsNumeric(const TVariant& v) noexcept { return v.IsNumeric(); }
bool VarIsEmptyOrNull(const TVariant& v) noexcept;
// Lenient: Null and Unassigned give '' (or the default).
QString VarToStr(const TVariant& v);
QString VarToStrDef(const TVariant& v, const QString& defaultValue);
TDateTime VarToDateTime(const TVariant& v);
TVariant VarAsType(const TVariant& v, quint16 varType);
TVariant VarArrayCreate(int lowBound, int highBound, quint16 elementType = varVariant);
TVariant VarArrayOf(const QList<TVariant>& items);
int VarArrayLowBound(const TVariant& v, int dim = 1);
int VarArrayHighBound(const TVariant& v, int dim = 1);

// Arithmetic with the library's rules: Null in gives Null out; a string meeting a number is read as
// a number; two strings concatenate under "+"; integer results widen to Int64 rather than wrap.
TVariant operator+(const TVariant& a, const TVariant& b);
TVariant operator-(const TVariant& a, const TVariant& b);
TVariant operator*(const TVariant& a, const TVariant& b);
TVariant operator/(const TVariant& a, const TVariant& b);
TVariant operator-(const TVariant& a);
TVariant VarIntDiv(const TVariant& a, const TVariant& b);  // div
TVariant VarMod(const TVariant& a, const TVariant& b);     // mod
TVariant VarAnd(const TVariant& a, const TVariant& b);     // logical on Booleans, bitwise on integers
TVariant VarOr(const TVariant& a, const TVariant& b);
TVariant VarXor(const TVariant& a, const TVariant& b);
TVariant VarNot(const TVariant& a);
TVariant VarShl(const TVariant& a, const TVariant& b);
TVariant VarShr(const TVariant& a, const TVariant& b);

// Comparison. Null equals only Null and sorts before every other value; Unassigned is '' or 0.
enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
TVariantRelationship VarCompareValue(const TVariant& a, const TVariant& b);
bool operator==(const TVariant& a, const TVariant& b);
bool operator!=(const TVariant& a, const TVariant& b);
bool operator<(const TVariant& a, const TVariant& b);
bool operator<=(const TVariant& a, const TVariant& b);
bool operator>(const TVariant& a, const TVariant& b);
bool operator>=(const TVariant& a, const TVariant& b);
// The same value and kind class (used by lists and look-ups): no conversion between strings and numbers.
bool VarSameValue(const TVariant& a, const TVariant& b);
