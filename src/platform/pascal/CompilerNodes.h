// Instructions for the built-in routines the compiler expands itself (Write, Length, SetLength,
// Exception.Create ...) and for bracket expressions, whose meaning (set or array) depends on
// where they are used.
#pragma once

#include "platform/pascal/Classes.h"
#include "platform/pascal/Host.h"
#include "platform/pascal/Library.h"
#include "platform/pascal/Stmts.h"
#include "platform/rtl/Component.h"

namespace kelvat::pascal {

// An expression that may stand as a statement although it is no call.
struct TSideEffect : TExpr {};

// A type name used as a value: the left side of TClass.Create.
struct TTypeRef final : TExpr {
  TValue Eval(TFrame&) override { return TValue(); }
};

// [a, b..c] before the compiler knows whether it is a set or an array.
struct TBracket final : TExpr {
  TBracket() { Shape.Kind = TShape::shBracket; }
  std::vector<std::pair<TExpr*, TExpr*>> Items;
  TValue Eval(TFrame&) override { return TValue::Int(0); }
};

struct TArrayCtor final : TExpr {
  std::vector<TExpr*> Items;
  TValue Eval(TFrame& f) override {
    auto* box = new TArrayBox;
    TValue r = TValue::Box(vkArray, box);
    TType* et = Type->Elem;
    box->Static = !Type->Dynamic;
    box->Raw = et && et->IsRaw();
    if (box->Raw) {
      TValue d = DefaultValue(et);
      box->ElemKind = d.K;
      box->ElemSub = d.Sub;
      box->R.reserve(Items.size());
      for (TExpr* e : Items)
        box->R.push_back(et->Kind == tkFloat ? std::bit_cast<int64_t>(e->EvalFloat(f)) : e->EvalInt(f));
    } else {
      box->V.reserve(Items.size());
      for (TExpr* e : Items) box->V.push_back(e->Eval(f));
    }
    return r;
  }
};

// The same ordinal under another ordinal type (Ord, Chr, TEnum(i), Integer(c)).
struct TRetype final : TExpr {
  TExpr* A;
  int64_t EvalInt(TFrame& f) override { return Truncate(Type, A->EvalInt(f)); }
  bool EvalBool(TFrame& f) override { return A->EvalInt(f) != 0; }
  TValue Eval(TFrame& f) override {
    int64_t v = EvalInt(f);
    if (Type->Kind == tkBool) return TValue::Bool(v != 0);
    return TValue::Int(v, Type->Kind == tkChar ? vtCharSub : Type->Sub);
  }
};

struct TLength final : TExpr {
  TExpr* A;
  int64_t EvalInt(TFrame& f) override {
    TValue h;
    TValue* r = A->Ref(f);
    if (!r) {
      h = A->Eval(f);
      r = &h;
    }
    if (r->K == vkStr) return r->S().size();
    if (r->K == vkArray) return r->B ? r->Arr()->Count() : 0;
    return ValueToStr(*r).size();
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f)); }
};

// High of a dynamic or open array: its length minus one.
struct TArrayHigh final : TExpr {
  TExpr* A;
  int64_t EvalInt(TFrame& f) override {
    TValue h;
    TValue* r = A->Ref(f);
    if (!r) {
      h = A->Eval(f);
      r = &h;
    }
    if (r->K == vkStr) return r->S().size();
    return (r->K == vkArray && r->B ? r->Arr()->Count() : 0) - 1;
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f)); }
  // Of a local array, read in the loop (FlatRun.cpp answers as EvalInt does).
  bool Flatten(TFlatBuilder& b, int dst) override {
    return A->Shape.Kind == TShape::shLocal && A->Type->Kind == tkArray && b.OfLocal(fcHighL, A->Shape.Slot, dst);
  }
};

struct TWriteItem {
  TExpr* E;
  TExpr* Width = nullptr;
  TExpr* Prec = nullptr;
};
struct TWrite final : TStmt {
  std::vector<TWriteItem> Items;
  bool NewLine = false;
  TFlow Exec(TFrame& f) override {
    QString out;
    for (auto& it : Items) {
      TValue v = it.E->Eval(f);
      out +=
          WriteText(v, it.E->Type, it.Width ? int(it.Width->EvalInt(f)) : -1, it.Prec ? int(it.Prec->EvalInt(f)) : -1);
    }
    if (NewLine) out += u'\n';
    if (f.RT->Write) f.RT->Write(out);
    return flNormal;
  }
};

// Str(x:width:precision, s): what Write would print, into a string.
struct TStrStmt final : TStmt {
  TWriteItem Item;
  TLValue* L;
  TFlow Exec(TFrame& f) override {
    TValue v = Item.E->Eval(f);
    int w = Item.Width ? int(Item.Width->EvalInt(f)) : -1, p = Item.Prec ? int(Item.Prec->EvalInt(f)) : -1;
    L->Store(f, TValue::Str(WriteText(v, Item.E->Type, w, p)));
    return flNormal;
  }
};

// Val(s, v, code): the number in s, and 0 or the position of the first character that is not
// part of it.
struct TValStmt final : TStmt {
  TExpr* S;
  TLValue *V, *Code;
  TFlow Exec(TFrame& f) override;
};

struct TReadLn final : TStmt {
  std::vector<TLValue*> Vars;
  TFlow Exec(TFrame& f) override;
};

struct TSetLength final : TStmt {
  TLValue* L;
  std::vector<TExpr*> N;  // a length per dimension
  TFlow Exec(TFrame& f) override;
};

struct TStrDelete final : TStmt {
  TLValue* L;
  TExpr *Index, *Count;
  TFlow Exec(TFrame& f) override {
    int64_t i = Index->EvalInt(f), n = Count->EvalInt(f);
    QString s = L->EvalStr(f);
    if (i >= 1 && i <= s.size() && n > 0) {
      s.remove(int(i - 1), int(std::min<int64_t>(n, s.size() - i + 1)));
      L->Store(f, TValue::Str(s));
    }
    return flNormal;
  }
};

struct TStrInsert final : TStmt {
  TExpr* Sub;
  TLValue* L;
  TExpr* Index;
  TFlow Exec(TFrame& f) override {
    QString sub = Sub->EvalStr(f);
    int64_t i = Index->EvalInt(f);
    QString s = L->EvalStr(f);
    i = std::clamp<int64_t>(i, 1, s.size() + 1);
    s.insert(int(i - 1), sub);
    L->Store(f, TValue::Str(s));
    return flNormal;
  }
};

// Exception.Create(msg) and TObject.Create.
struct TNewObject final : TSideEffect {
  const TScriptClass* Class;
  TExpr* Message = nullptr;
  TValue Eval(TFrame& f) override {
    auto* box = new TObjectBox;
    TValue r = TValue::Box(vkObject, box);
    box->Class = Class;
    if (Message) box->Message = Message->EvalStr(f);
    return r;
  }
};

struct TObjMessage final : TLValue {
  TExpr* A;
  TObjectBox* Box(TFrame& f) {
    TValue* r = A->Ref(f);
    TValue h;
    if (!r) {
      h = A->Eval(f);
      r = &h;
    }
    if (r->K != vkObject || !r->B)
      RaiseAt(f, this, EAccessViolation(QStringLiteral("Access violation: object is nil")));
    return r->Obj();
  }
  TValue Eval(TFrame& f) override { return TValue::Str(Box(f)->Message); }
  QString EvalStr(TFrame& f) override { return Box(f)->Message; }
  void Store(TFrame& f, TValue v) override { Box(f)->Message = v.S(); }
};

struct TObjClassName final : TExpr {
  TExpr* A;
  QString EvalStr(TFrame& f) override {
    if (auto* t = dynamic_cast<TTypeRef*>(A)) return t->Type->Class->Name;
    TValue v = A->Eval(f);
    if (v.K != vkObject || !v.B) RaiseAt(f, this, EAccessViolation(QStringLiteral("Access violation: object is nil")));
    const TObjectBox* o = v.Obj();
    if (!o->Name.isEmpty()) return o->Name;
    if (o->Class) return o->Class->Name;
    // A host object that came in without its class (from a Variant): its own type's name.
    if (auto* p = dynamic_cast<const TPersistent*>(o->Host.Get())) return p->ClassName();
    return QStringLiteral("TObject");
  }
  TValue Eval(TFrame& f) override { return TValue::Str(EvalStr(f)); }
};

struct TNoop final : TSideEffect {
  TExpr* A = nullptr;
  TValue Eval(TFrame& f) override {
    if (A) A->Eval(f);
    return TValue();
  }
};

struct TIsClass final : TExpr {
  TExpr* A;
  const TScriptClass* Class;
  bool EvalBool(TFrame& f) override {
    TValue v = A->Eval(f);
    return v.K == vkObject && v.B && ObjectIs(*v.Obj(), Class);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

struct TAsClass final : TExpr {
  TExpr* A;
  const TScriptClass* Class;
  TValue Eval(TFrame& f) override {
    TValue v = A->Eval(f);
    // A hard typecast (TButton(Sender)) checks nothing; this one asks a host object for its own
    // class, so one that came in without it (an event's Sender) passes as what it is.
    if (v.K == vkObject && v.B &&
        !(v.Obj()->Class || v.Obj()->ForHost ? ObjectIs(*v.Obj(), Class) : Class == ObjectClass()))
      RaiseAt(f, this, EInvalidCast(QStringLiteral("Invalid class typecast")));
    return v;
  }
};

struct TAssigned final : TExpr {
  TExpr* A;
  bool EvalBool(TFrame& f) override {
    TValue v = A->Eval(f);
    if (v.K == vkRoutine) return v.I >= 0;
    return v.Boxed() && (v.K != vkObject || (v.B && (!v.Obj()->ForHost || v.Obj()->Host.Get())));
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

struct TIntAbs final : TExpr {
  TExpr* A;
  int64_t EvalInt(TFrame& f) override {
    int64_t v = A->EvalInt(f);
    return v < 0 ? -v : v;
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
struct TFloatAbs final : TExpr {
  TExpr* A;
  double EvalFloat(TFrame& f) override { return std::fabs(A->EvalFloat(f)); }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};

struct TIntMinMax final : TExpr {
  TExpr *A, *B;
  bool Max = false;
  int64_t EvalInt(TFrame& f) override {
    int64_t a = A->EvalInt(f), b = B->EvalInt(f);
    return Max ? std::max(a, b) : std::min(a, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
struct TFloatMinMax final : TExpr {
  TExpr *A, *B;
  bool Max = false;
  double EvalFloat(TFrame& f) override {
    double a = A->EvalFloat(f), b = B->EvalFloat(f);
    return Max ? (a > b ? a : b) : (a < b ? a : b);
  }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};

struct TRandom final : TExpr {
  TExpr* Range = nullptr;
  TValue Eval(TFrame& f) override;
  int64_t EvalInt(TFrame& f) override { return Eval(f).I; }
  double EvalFloat(TFrame& f) override { return Eval(f).D; }
};

}  // namespace kelvat::pascal
