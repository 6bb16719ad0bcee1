// Instruction nodes that reach host objects: registered properties (their bound code, or the
// host's get and set dispatchers), indexed and default properties (their bound code, or the call
// dispatcher with ".GET" and ".SET"), published properties of the component model, components of
// a form by name, and events bound to script procedures. Every name was resolved when the script
// compiled.
#pragma once

#include "platform/pascal/Exprs.h"
#include "platform/pascal/Host.h"
#include "platform/pascal/Stmts.h"

#include <typeinfo>

struct TPropInfo;
class TPersistent;

namespace kelvat::pascal {

// The host object an operand gives; a nil object is an access violation at the node.
// A named object (a constant) is taken as it is, without evaluating its operand.
TObject* EvalHostInstance(TFrame& f, const TNode* site, TExpr* obj, const QString& member);
inline TObject* HostInstance(TFrame& f, const TNode* site, TExpr* obj, const QString& member,
                             TObject* fixed = nullptr) {
  return fixed ? fixed : EvalHostInstance(f, site, obj, member);
}
// The object a constant operand names, or null.
TObject* FixedHostObject(TExpr* obj);
// A host's answer as a value of the static type (objects keep the type's class).
TValue FromHostValue(const TVariant& v, const TType* t);

// Bound code takes its instance as an object of the class it was declared on, so the instance's
// class is checked; a class once found to fit is remembered, so a call usually compares one pointer.
struct TInstanceCheck {
  bool (*IsInstance)(const TObject*) = nullptr;
  const std::type_info* Fits = nullptr;
  void operator()(TFrame& f, const TNode* site, const TObject* o) {
    if (!IsInstance) return;
    const std::type_info* t = &typeid(*o);
    if (t == Fits) return;
    if (!IsInstance(o)) Misfit(f, site);
    Fits = t;
  }
  // A constant object (fixed) that fits is checked once, here, instead of at every call.
  void Settle(const TObject* fixed) {
    if (IsInstance && fixed && IsInstance(fixed)) IsInstance = nullptr;
  }
  [[noreturn]] static void Misfit(TFrame& f, const TNode* site);
};

struct THostProp : TLValue {
  TExpr* Obj = nullptr;
  TObject* Fixed = nullptr;
  const THostInterface* Host = nullptr;
  THostName Cls, Name;
  bool ReadOnly = false;
  TScriptGetter Get;  // bound; empty: through the dispatchers
  TScriptSetter Set;
  TInstanceCheck Check;
  // The dispatcher's handlers for the property, once asked.
  THostResolved<THostMemberGet> Getter;
  THostResolved<THostMemberSet> Setter;
  TValue Eval(TFrame& f) override;
  // Integer properties answer and take plain numbers, without building a value.
  int64_t EvalInt(TFrame& f) override;
  void Store(TFrame& f, TValue v) override;
  void StoreInt(TFrame& f, int64_t v) override;

protected:
  TVariant Read(TFrame& f);
  void Write(TFrame& f, const TVariant& v);
};

// A property whose bound code reads (and mostly writes) an Integer, Boolean or Double as a plain
// number, the property's own type (Host.cpp checks it): no value, variant or std::function in
// between. A value of another kind, or a property without direct write code, takes the general
// path.
struct THostNumberProp final : THostProp {
  TScriptDirect DirectGet, DirectSet;
  TValue Eval(TFrame& f) override;
  int64_t EvalInt(TFrame& f) override;
  double EvalFloat(TFrame& f) override;
  bool EvalBool(TFrame& f) override;
  void Store(TFrame& f, TValue v) override;
  void StoreInt(TFrame& f, int64_t v) override;
  void StoreFloat(TFrame& f, double v) override;

private:
  TScriptNumber ReadDirect(TFrame& f);
  void WriteDirect(TFrame& f, TScriptNumber v);
};

struct THostIndexProp final : TLValue {
  TExpr* Obj = nullptr;
  const THostInterface* Host = nullptr;
  THostName Cls, GetName, SetName;
  std::vector<TExpr*> Idx;
  bool ReadOnly = false;
  TScriptMethod Get, Put;  // bound; empty: through the call dispatcher
  TInstanceCheck Check;
  TValue Eval(TFrame& f) override;
  void Store(TFrame& f, TValue v) override;
};

// A method of a host class: the dispatcher called straight from the node, the arguments
// already converted to the declared types (Self first), var arguments written back.
struct THostMethodCall final : TExpr {
  TRoutine* R = nullptr;
  std::vector<TArg> Args;
  TObject* Fixed = nullptr;
  const THostInterface* Host = nullptr;
  THostName Cls, Name;
  TScriptMethod Code;  // bound; empty: through the call dispatcher
  TInstanceCheck Check;
  THostResolved<THostMemberCall> Handler;  // the call dispatcher's, once asked
  QList<TVariant> Spare;
  bool SpareInUse = false;
  bool HasVar = false;  // some argument is a var one to write back
  TValue Eval(TFrame& f) override;
  // An Integer answer goes on as a plain number, without building a value.
  int64_t EvalInt(TFrame& f) override;

private:
  TVariant Dispatch(TFrame& f);
  TVariant CallHost(TFrame& f, TObject* self, QList<TVariant>& args);
  TVariant CallHostOwnList(TFrame& f, TObject* self);
  TVariant CallBound(TFrame& f, TObject* self);
  void WriteBack(TFrame& f, const TVariant* args, qsizetype count);
};

// A method whose bound code takes and answers Integers, Booleans and Doubles as plain numbers,
// the declared types (Host.cpp checks them; no var parameters): the arguments go in as numbers,
// the answer comes back as one.
struct THostNumberCall final : TExpr {
  TRoutine* R = nullptr;
  std::vector<TArg> Args;  // Self first
  TObject* Fixed = nullptr;
  TScriptDirect Direct;
  TInstanceCheck Check;
  TValue Eval(TFrame& f) override;
  int64_t EvalInt(TFrame& f) override;
  double EvalFloat(TFrame& f) override;
  bool EvalBool(TFrame& f) override;

private:
  TScriptNumber Call(TFrame& f);
};

// A published property through the component model's type information. Its information was
// found when the script compiled; an instance of another class (a descendant may redeclare the
// property) looks it up again, once per class met.
struct TPublishedProp final : TLValue {
  TExpr* Obj = nullptr;
  QString Name;
  const TClassInfo* Class = nullptr;
  const TPropInfo* Info = nullptr;
  TValue Eval(TFrame& f) override;
  void Store(TFrame& f, TValue v) override;

private:
  TPersistent* Instance(TFrame& f);
};

// A component that a form owns. It may be freed or replaced while the program runs, so the
// place where it was last found is checked (same slot, same object, same name) before it is
// looked up by name again.
struct TComponentMember final : TExpr {
  TExpr* Obj = nullptr;
  TObject* Fixed = nullptr;
  QString Name;
  const THostClass* Class = nullptr;
  int Slot = -1;
  TComponent* Last = nullptr;
  TValue Eval(TFrame& f) override;
};

// An event of a host object: a script procedure assigned by @Proc or nil.
struct THostEvent final : TLValue {
  TExpr* Obj = nullptr;
  QString Name;
  const THostClass::TEvent* Event = nullptr;
  TValue Eval(TFrame& f) override;
  void Store(TFrame& f, TValue v) override;
};

// Runs a script routine with arguments by position (converted to the parameter types, missing
// ones defaulted); with writeBack every parameter's final value goes back into args. A routine
// already running is skipped when skipRunning is set (an event raised again from inside it).
TValue RunRoutine(TRuntime& rt, TRoutine* r, QList<TVariant>& args, bool writeBack, bool skipRunning);
// Whether the routine is running now (called by the script or by an event that is not over).
bool RoutineRunning(const TRuntime& rt, const TRoutine* r);

}  // namespace kelvat::pascal
