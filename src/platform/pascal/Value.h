// The engine's own run-time value: 16 bytes, a kind tag and either a number or a counted box.
// Statically typed slots keep their kind for life, so typed code reads the number directly;
// only Variant code looks at the tag. Boxes (strings, arrays, records, objects) are counted
// here rather than through std::shared_ptr to keep a value two words wide.
#pragma once

#include "platform/rtl/Object.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelvat::pascal {

enum TValueKind : uint8_t {
  vkEmpty,  // Unassigned
  vkNull,
  vkInt,    // every ordinal: integers, chars (in typed slots), enumerations, sets
  vkFloat,  // doubles, currencies and dates, told apart by Sub
  vkBool,
  vkStr,
  vkArray,
  vkRecord,
  vkObject,
  vkRoutine,  // a script routine (event handler): Box-less, I holds its index
};

// Variant type codes kept in TValue::Sub for VarType.
enum : uint8_t {
  vtEmpty = 0,
  vtNull = 1,
  vtSmallint = 2,
  vtInteger = 3,
  vtSingle = 4,
  vtDouble = 5,
  vtCurrency = 6,
  vtDate = 7,
  vtBoolean = 11,
  vtVariant = 12,
  vtShortInt = 16,
  vtByte = 17,
  vtWord = 18,
  vtLongWord = 19,
  vtInt64 = 20,
};
constexpr uint8_t vtCharSub = 0xFE;  // an ordinal slot holding a UTF-16 unit (Char)
constexpr int vtUString = 0x102;     // strings carry no Sub; VarTypeOf answers this for them
constexpr int vtArrayFlag = 0x2000;

struct TBox {
  int Refs = 1;
  virtual ~TBox() = default;
};

struct TStrBox final : TBox {
  QString S;
  explicit TStrBox(QString s) : S(std::move(s)) {}
};

struct TArrayBox;
struct TRecordBox;
struct TObjectBox;
struct TScriptClass;

class TValue {
public:
  TValueKind K = vkEmpty;
  uint8_t Sub = 0;
  union {
    int64_t I;
    double D;
    TBox* B;
  };

  TValue() : I(0) {}
  ~TValue() { Release(); }
  TValue(const TValue& o) : K(o.K), Sub(o.Sub), I(o.I) { Retain(); }
  TValue(TValue&& o) noexcept : K(o.K), Sub(o.Sub), I(o.I) {
    o.K = vkEmpty;
    o.I = 0;
  }
  TValue& operator=(const TValue& o) {
    if (this != &o) {
      o.Retain();
      Release();
      K = o.K;
      Sub = o.Sub;
      I = o.I;
    }
    return *this;
  }
  TValue& operator=(TValue&& o) noexcept {
    if (this != &o) {
      Release();
      K = o.K;
      Sub = o.Sub;
      I = o.I;
      o.K = vkEmpty;
      o.I = 0;
    }
    return *this;
  }

  static TValue Int(int64_t v, uint8_t sub = vtInteger) {
    TValue r;
    r.K = vkInt;
    r.Sub = sub;
    r.I = v;
    return r;
  }
  static TValue Float(double v, uint8_t sub = vtDouble) {
    TValue r;
    r.K = vkFloat;
    r.Sub = sub;
    r.D = v;
    return r;
  }
  static TValue Bool(bool v) {
    TValue r;
    r.K = vkBool;
    r.Sub = vtBoolean;
    r.I = v ? 1 : 0;
    return r;
  }
  static TValue Str(QString s) {
    TValue r;
    r.K = vkStr;
    r.B = new TStrBox(std::move(s));
    return r;
  }
  static TValue Null() {
    TValue r;
    r.K = vkNull;
    r.Sub = vtNull;
    return r;
  }
  static TValue Box(TValueKind k, TBox* b) {
    TValue r;
    r.K = k;
    r.B = b;
    return r;
  }

  bool Boxed() const { return K >= vkStr && K <= vkObject && B; }
  void Retain() const {
    if (Boxed()) ++B->Refs;
  }
  void Release() {
    if (Boxed() && --B->Refs == 0) {
      if (K == vkArray || K == vkRecord) FreeNested(B);
      else delete B;
    }
  }
  // Frees an array or record box and what only it held, one box at a time, so a value nested a
  // million deep is freed without recursion.
  static void FreeNested(TBox* b);

  // The text of a string value; an empty string may be kept box-less.
  const QString& S() const;
  // A string box this value alone owns, ready for writing in place.
  QString& MutableS();
  TArrayBox* Arr() const;
  TRecordBox* Rec() const;
  TObjectBox* Obj() const;
};

// Arrays keep ordinals and floats unboxed, eight bytes an element; other elements are values.
struct TArrayBox final : TBox {
  bool Raw = false;
  // A static array is a value and is copied with the record or array that holds it; a dynamic
  // array is a reference, shared by such copies.
  bool Static = false;
  uint8_t ElemKind = vkInt;  // for raw arrays: vkInt, vkFloat or vkBool
  uint8_t ElemSub = vtInteger;
  std::vector<int64_t> R;  // raw storage (doubles are bit-copied)
  std::vector<TValue> V;
  int64_t Count() const { return Raw ? int64_t(R.size()) : int64_t(V.size()); }
};

struct TRecordBox final : TBox {
  std::vector<TValue> F;
};

// An object the script holds: one the script made (an exception) or a host object by address.
struct TObjectBox final : TBox {
  const TScriptClass* Class = nullptr;
  QString Name;     // the class name when it is not one the engine knows
  QString Message;  // Exception.Message
  // A host object, which the host owns: null once it is freed, so a script variable that still
  // names it reads nil instead of reaching freed memory.
  TObjectRef Host;
  bool ForHost = false;  // the box stands for a host object, freed or not
};

static_assert(sizeof(TValue) == 16, "a value is two words");

inline TArrayBox* TValue::Arr() const { return static_cast<TArrayBox*>(B); }
inline TRecordBox* TValue::Rec() const { return static_cast<TRecordBox*>(B); }
inline TObjectBox* TValue::Obj() const { return static_cast<TObjectBox*>(B); }

// Deep copy of value-typed boxes (records, static arrays) so assignment keeps value semantics;
// dynamic arrays inside them stay shared.
TValue CloneValue(const TValue& v);
// A dynamic array of its own with the same elements (records among them copied), for a value
// open-array parameter its routine writes to.
TValue CopyArray(const TValue& v);

}  // namespace kelvat::pascal
