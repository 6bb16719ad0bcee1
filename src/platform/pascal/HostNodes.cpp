// Host member access at run time, and the call of a script routine from outside the script
// (calls by name and event adapters share it).
#include "platform/pascal/HostNodes.h"
#include "platform/pascal/Classes.h"
#include "platform/pascal/Convert.h"
#include "platform/pascal/Exprs.h"
#include "platform/pascal/Lexer.h"
#include "platform/pascal/ScriptStack.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace kelvat::pascal {

TObject* FixedHostObject(TExpr* obj) {
  auto* k = dynamic_cast<TConst*>(obj);
  return k ? HostObject(k->V) : nullptr;
}

TObject* EvalHostInstance(TFrame& f, const TNode* site, TExpr* obj, const QString& member) {
  TObject* o = HostObject(obj->Eval(f));
  if (!o) RaiseAt(f, site, EAccessViolation(QStringLiteral("Access violation: '%1' of a nil object").arg(member)));
  return o;
}

TValue FromHostValue(const TVariant& v, const TType* t) {
  // The usual answer already has the property's kind: no general conversion.
  if (t->Kind == tkInt && t->Size == 4 && t->Signed && v.VarType() == varInteger)
    return TValue::Int(v.RawInt(), t->Sub);
  if (t->Kind == tkClass) {
    TObject* o = v.IsEmpty() || v.IsNull() ? nullptr : v.ToObject();
    const THostClass* cls = t->Class && t->Class->IsHost ? static_cast<const THostClass*>(t->Class) : nullptr;
    return HostValue(o, cls);
  }
  return ConvertTo(FromVariant(v), t);
}

namespace {

// The host's exceptions keep their class and message; the node's position is recorded first.
// A script error from a procedure the host ran meanwhile (an event) becomes an exception of its
// class here, so this script's try..except sees it like any other.
template <class F>
[[gnu::always_inline]] inline auto AtSite(TFrame& f, const TNode* site, F&& run) -> decltype(run()) {
  try {
    return run();
  } catch (const Exception&) {
    MarkError(f, site);
    throw;
  } catch (const TScriptError& e) {
    MarkError(f, site);
    throw e.ToException();
  }
}

}  // namespace

void TInstanceCheck::Misfit(TFrame& f, const TNode* site) {
  // Bound code is never handed an object of another class.
  RaiseAt(f, site, EAccessViolation(QStringLiteral("Access violation")));
}

namespace {

// Assignments to members without write code do not compile; a var argument's write-back still
// reaches them.
[[noreturn]] void ReadOnlyMember(TFrame& f, const TNode* site, const QString& name) {
  RaiseAt(f, site, EPropertyError(QStringLiteral("Property %1 is read-only").arg(name)));
}

}  // namespace

[[gnu::always_inline]] inline TVariant THostProp::Read(TFrame& f) {
  TObject* o = HostInstance(f, this, Obj, Name, Fixed);
  if (!Get) {
    if (const THostMemberGet* h = Host->ResolvedGet(Getter, Cls, Name)) return AtSite(f, this, [&] { return (*h)(o); });
    return AtSite(f, this, [&] { return Host->GetProp(o, Cls, Name); });
  }
  Check(f, this, o);
  return AtSite(f, this, [&] { return Get(o); });
}

[[gnu::always_inline]] inline void THostProp::Write(TFrame& f, const TVariant& v) {
  TObject* o = HostInstance(f, this, Obj, Name, Fixed);
  if (!Get) {
    if (const THostMemberSet* h = Host->ResolvedSet(Setter, Cls, Name)) return AtSite(f, this, [&] { (*h)(o, v); });
    return AtSite(f, this, [&] { Host->SetProp(o, Cls, Name, v); });
  }
  Check(f, this, o);
  if (!Set) ReadOnlyMember(f, this, Name);
  AtSite(f, this, [&] { Set(o, v); });
}

TValue THostProp::Eval(TFrame& f) { return FromHostValue(Read(f), Type); }

int64_t THostProp::EvalInt(TFrame& f) {
  TVariant v = Read(f);
  if (v.VarType() == varInteger && Type->Kind == tkInt) return Truncate(Type, v.RawInt());
  return FromHostValue(v, Type).I;
}

void THostProp::StoreInt(TFrame& f, int64_t v) {
  if (Type->Kind != tkInt || Type->Size > 4 || (Type->Size == 4 && !Type->Signed)) return TLValue::StoreInt(f, v);
  Write(f, TVariant(int(v)));
}

void THostProp::Store(TFrame& f, TValue v) { Write(f, ToVariant(v)); }

namespace {

// A direct answer as a value of the static type, which is the code's own.
TValue FromNumber(TScriptNumber n, TScriptNumberKind k, const TType* t) {
  switch (k) {
    case snBoolean: return TValue::Bool(n.I != 0);
    case snDouble: return TValue::Float(n.D, t->Sub);
    default: return TValue::Int(n.I, t->Sub);
  }
}

}  // namespace

inline TScriptNumber THostNumberProp::ReadDirect(TFrame& f) {
  TObject* o = HostInstance(f, this, Obj, Name, Fixed);
  Check(f, this, o);
  return AtSite(f, this, [&] { return DirectGet.Call(DirectGet, o, nullptr); });
}

inline void THostNumberProp::WriteDirect(TFrame& f, TScriptNumber v) {
  TObject* o = HostInstance(f, this, Obj, Name, Fixed);
  Check(f, this, o);
  AtSite(f, this, [&] { DirectSet.Call(DirectSet, o, &v); });
}

TValue THostNumberProp::Eval(TFrame& f) { return FromNumber(ReadDirect(f), DirectGet.Result, Type); }

int64_t THostNumberProp::EvalInt(TFrame& f) {
  if (DirectGet.Result == snDouble) return THostProp::EvalInt(f);
  return ReadDirect(f).I;
}

double THostNumberProp::EvalFloat(TFrame& f) {
  if (DirectGet.Result != snDouble) return Eval(f).D;
  return ReadDirect(f).D;
}

bool THostNumberProp::EvalBool(TFrame& f) { return ReadDirect(f).I != 0; }

void THostNumberProp::StoreInt(TFrame& f, int64_t v) {
  if (DirectSet.Args[0] != snInteger || !DirectSet) return THostProp::StoreInt(f, v);
  WriteDirect(f, TScriptNumber{int(v)});
}

void THostNumberProp::StoreFloat(TFrame& f, double v) {
  if (DirectSet.Args[0] != snDouble || !DirectSet) return THostProp::StoreFloat(f, v);
  TScriptNumber n;
  n.D = v;
  WriteDirect(f, n);
}

void THostNumberProp::Store(TFrame& f, TValue v) {
  const TScriptNumberKind k = DirectSet ? DirectSet.Args[0] : snNone;
  if (k == snInteger && v.K == vkInt) return WriteDirect(f, TScriptNumber{int(v.I)});
  if (k == snBoolean && v.K == vkBool) return WriteDirect(f, TScriptNumber{v.I != 0});
  if (k == snDouble && v.K == vkFloat) {
    TScriptNumber n;
    n.D = v.D;
    return WriteDirect(f, n);
  }
  THostProp::Store(f, std::move(v));
}

TValue THostIndexProp::Eval(TFrame& f) {
  TObject* o = HostInstance(f, this, Obj, GetName);
  QList<TVariant> args;
  for (TExpr* i : Idx) args.append(ToVariant(i->Eval(f)));
  if (!Get) return AtSite(f, this, [&] { return FromHostValue(Host->CallMethod(o, Cls, GetName, args), Type); });
  Check(f, this, o);
  return AtSite(f, this, [&] { return FromHostValue(Get(o, args.data(), int(args.size())), Type); });
}

void THostIndexProp::Store(TFrame& f, TValue v) {
  TObject* o = HostInstance(f, this, Obj, SetName);
  QList<TVariant> args;
  for (TExpr* i : Idx) args.append(ToVariant(i->Eval(f)));
  args.append(ToVariant(v));
  if (!Get) return AtSite(f, this, [&] { Host->CallMethod(o, Cls, SetName, args); });
  Check(f, this, o);
  if (!Put) ReadOnlyMember(f, this, GetName.chopped(4));
  AtSite(f, this, [&] { Put(o, args.data(), int(args.size())); });
}

namespace {

// The arguments of a call of bound code, built in place: up to six on the stack.
class TArgBuffer {
public:
  explicit TArgBuffer(size_t n) : FCount(n) {
    if (n > Small) FLarge.reserve(n);
  }
  ~TArgBuffer() {
    if (FCount <= Small)
      for (size_t i = 0; i < FBuilt; ++i) Data()[i].~TVariant();
  }
  TArgBuffer(const TArgBuffer&) = delete;
  TArgBuffer& operator=(const TArgBuffer&) = delete;

  TVariant* Data() { return FCount <= Small ? std::launder(reinterpret_cast<TVariant*>(FRaw)) : FLarge.data(); }
  // The next argument; integers go in without a value in between.
  void Add(TFrame& f, const TArg& a) {
    if (!a.Var && a.RawKind == vkInt && a.RawSub == vtInteger) Emplace(int(a.E->EvalInt(f)));
    else Emplace(ToVariant(a.Var ? a.Var->Eval(f) : a.E->Eval(f)));
  }

private:
  static constexpr size_t Small = 6;
  size_t FCount, FBuilt = 0;
  alignas(TVariant) unsigned char FRaw[Small * sizeof(TVariant)];
  std::vector<TVariant> FLarge;

  template <class V>
  void Emplace(V&& v) {
    if (FCount <= Small) new (FRaw + FBuilt * sizeof(TVariant)) TVariant(std::forward<V>(v));
    else FLarge.emplace_back(std::forward<V>(v));
    ++FBuilt;
  }
};

}  // namespace

void THostMethodCall::WriteBack(TFrame& f, const TVariant* args, qsizetype count) {
  for (size_t i = 1; i < Args.size(); ++i)
    if (Args[i].Var && qsizetype(i - 1) < count)
      Args[i].Var->Store(f, ConvertTo(FromVariant(args[i - 1]), Args[i].Var->Type));
}

// Bound code takes the arguments in place: short lists live on the stack.
TVariant THostMethodCall::CallBound(TFrame& f, TObject* self) {
  Check(f, this, self);
  const size_t n = Args.size() - 1;
  TArgBuffer args(n);
  for (size_t i = 1; i <= n; ++i) args.Add(f, Args[i]);
  if (!HasVar) return AtSite(f, this, [&] { return Code(self, args.Data(), int(n)); });
  TVariant result = AtSite(f, this, [&] { return Code(self, args.Data(), int(n)); });
  WriteBack(f, args.Data(), qsizetype(n));
  return result;
}

[[gnu::always_inline]] inline TVariant THostMethodCall::CallHost(TFrame& f, TObject* self, QList<TVariant>& args) {
  const qsizetype n = qsizetype(Args.size()) - 1;
  // Refilled in place while it has the call's length: the host may have resized it.
  if (args.size() != n) {
    args.clear();
    args.resize(n);
  }
  TVariant* slots = args.data();  // detached here when the host kept a copy
  for (qsizetype i = 0; i < n; ++i) {
    const TArg& a = Args[size_t(i) + 1];
    if (!a.Var && a.RawKind == vkInt && a.RawSub == vtInteger) {
      // An integer replaces the slot's value in place, once it is known (the evaluation may raise).
      const int value = int(a.E->EvalInt(f));
      slots[i].~TVariant();
      new (&slots[i]) TVariant(value);
    } else {
      slots[i] = ToVariant(a.Var ? a.Var->Eval(f) : a.E->Eval(f));
    }
  }
  const THostMemberCall* h = Host->ResolvedCall(Handler, Cls, Name);
  TVariant result = h ? AtSite(f, this, [&] { return (*h)(self, args); })
                      : AtSite(f, this, [&] { return Host->CallMethod(self, Cls, Name, args); });
  if (HasVar) WriteBack(f, args.constData(), args.size());
  return result;
}

// Inlined into Eval and EvalInt: a call through the dispatcher costs no extra level of calls.
[[gnu::always_inline]] inline TVariant THostMethodCall::Dispatch(TFrame& f) {
  TObject* self = HostInstance(f, this, Args[0].E, R->Name, Fixed);
  if (Code) return CallBound(f, self);
  // The list is kept between calls; a call made while another is inside the host takes its own.
  if (SpareInUse) return CallHostOwnList(f, self);
  SpareInUse = true;
  struct TRelease {
    bool& InUse;
    ~TRelease() { InUse = false; }
  } release{SpareInUse};
  return CallHost(f, self, Spare);
}

[[gnu::noinline]] TVariant THostMethodCall::CallHostOwnList(TFrame& f, TObject* self) {
  QList<TVariant> own;
  return CallHost(f, self, own);
}

TValue THostMethodCall::Eval(TFrame& f) {
  TVariant result = Dispatch(f);
  return R->Result ? FromHostValue(result, R->Result) : TValue();
}

int64_t THostMethodCall::EvalInt(TFrame& f) {
  TVariant result = Dispatch(f);
  if (!R->Result) return 0;
  if (result.VarType() == varInteger && R->Result->Kind == tkInt) return Truncate(R->Result, result.RawInt());
  return FromHostValue(result, R->Result).I;
}

// The arguments are evaluated as the numbers their (declared) types are.
inline TScriptNumber THostNumberCall::Call(TFrame& f) {
  TObject* self = HostInstance(f, this, Args[0].E, R->Name, Fixed);
  Check(f, this, self);
  TScriptNumber args[TScriptDirect::MaxArgs];
  for (unsigned i = 0; i < Direct.ArgCount; ++i) {
    TExpr* e = Args[i + 1].E;
    if (Direct.Args[i] == snDouble) args[i].D = e->EvalFloat(f);
    else if (Direct.Args[i] == snBoolean) args[i].I = e->EvalBool(f);
    else args[i].I = e->EvalInt(f);
  }
  return AtSite(f, this, [&] { return Direct.Call(Direct, self, args); });
}

TValue THostNumberCall::Eval(TFrame& f) {
  TScriptNumber n = Call(f);
  return R->Result ? FromNumber(n, Direct.Result, R->Result) : TValue();
}

int64_t THostNumberCall::EvalInt(TFrame& f) {
  if (!R->Result || Direct.Result == snDouble) return Eval(f).I;
  return Call(f).I;
}

double THostNumberCall::EvalFloat(TFrame& f) {
  if (!R->Result || Direct.Result != snDouble) return Eval(f).D;
  return Call(f).D;
}

bool THostNumberCall::EvalBool(TFrame& f) {
  if (!R->Result) return Eval(f).I != 0;
  return Call(f).I != 0;
}

TPersistent* TPublishedProp::Instance(TFrame& f) {
  auto* p = dynamic_cast<TPersistent*>(HostInstance(f, this, Obj, Name));
  const TClassInfo* c = p ? &p->ClassInfo() : nullptr;
  if (c && c != Class) {
    Info = c->FindProperty(Name);
    Class = Info ? c : nullptr;
  }
  if (!p || !Info) RaiseAt(f, this, EPropertyError(QStringLiteral("Unknown property: '%1'").arg(Name)));
  return p;
}

TValue TPublishedProp::Eval(TFrame& f) {
  TPersistent* p = Instance(f);
  return AtSite(f, this, [&] { return FromHostValue(GetPropValue(p, *Info), Type); });
}

void TPublishedProp::Store(TFrame& f, TValue v) {
  TPersistent* p = Instance(f);
  if (v.K == vkArray && v.B) {
    // [goGrid, goHeader]: the members' bit values together make the set's mask.
    int64_t mask = 0;
    for (int64_t i = 0; i < v.Arr()->Count(); ++i)
      mask |= v.Arr()->Raw ? v.Arr()->R[size_t(i)] : ValueToInt(v.Arr()->V[size_t(i)]);
    v = TValue::Int(mask);
  }
  AtSite(f, this, [&] { SetPropValue(p, *Info, ToVariant(v)); });
}

TValue TComponentMember::Eval(TFrame& f) {
  auto* owner = dynamic_cast<TComponent*>(HostInstance(f, this, Obj, Name, Fixed));
  if (!owner) RaiseAt(f, this, EAccessViolation(QStringLiteral("Access violation: no component '%1'").arg(Name)));
  const QList<TComponent*>& list = owner->ComponentList();
  if (!(Slot >= 0 && Slot < list.size() && list[Slot] == Last && Last->Name() == Name)) {
    Last = owner->FindComponent(Name);
    if (!Last) RaiseAt(f, this, EAccessViolation(QStringLiteral("Access violation: no component '%1'").arg(Name)));
    Slot = int(list.indexOf(Last));
  }
  return HostValue(Last, Class);
}

TValue THostEvent::Eval(TFrame& f) {
  auto* p = dynamic_cast<TPersistent*>(HostInstance(f, this, Obj, Name));
  TValue v;
  v.K = vkRoutine;
  v.I = p && IsEventAssigned(p, Name) ? 0 : -1;  // only whether one is assigned can be told
  return v;
}

void THostEvent::Store(TFrame& f, TValue v) {
  auto* p = dynamic_cast<TPersistent*>(HostInstance(f, this, Obj, Name));
  if (!p) RaiseAt(f, this, EPropertyError(QStringLiteral("Unknown property: '%1'").arg(Name)));
  TRoutine* r = v.K == vkRoutine && v.I > 0 ? reinterpret_cast<TRoutine*>(intptr_t(v.I)) : nullptr;
  // A one-letter name ('B') is a Char constant.
  if (v.K == vkInt && v.Sub == vtCharSub && v.I > 0) v = TValue::Str(QString(QChar(char16_t(v.I))));
  if (v.K == vkStr) {
    r = f.RT->FindRoutine ? f.RT->FindRoutine(v.S()) : nullptr;
    if (!r) RaiseAt(f, this, EPropertyError(QStringLiteral("Undeclared procedure: '%1'").arg(v.S())));
  } else if (!r && !(v.K == vkRoutine || v.K == vkEmpty || v.K == vkNull || (v.K == vkObject && !v.B) ||
                     (v.K == vkInt && v.I == 0))) {
    RaiseAt(f, this, EPropertyError(QStringLiteral("Invalid value for event %1").arg(Name)));
  }
  if (!r) {
    AtSite(f, this, [&] { ClearEventHandler(p, Name); });
    return;
  }
  if (r->Native || r->Params.size() != Event->Params.size())
    RaiseAt(f, this, EPropertyError(QStringLiteral("Procedure '%1' does not match event %2").arg(r->Name, Name)));
  for (size_t i = 0; i < r->Params.size(); ++i)
    if ((r->Params[i].Mode == pmVar) != (Event->Params[i].Mode == pmVar))
      RaiseAt(f, this, EPropertyError(QStringLiteral("Procedure '%1' does not match event %2").arg(r->Name, Name)));
  // The runtime may be replaced (the engine cleared) while the host keeps the handler.
  std::weak_ptr<bool> alive = f.RT->Alive;
  TRuntime* rt = f.RT;
  TEventAdapter adapter = Event->Adapter;
  r->Tracked = true;
  AtSite(f, this, [&] {
    SetEventHandler(p, Name, [alive, rt, r, adapter](TEventArgs& args) {
      // An event raised again while its procedure runs is skipped, and its var arguments keep the
      // values the component passed: the running call has not decided anything yet.
      if (alive.expired() || RoutineRunning(*rt, r)) return;
      // The procedure's error leaves as the class library's exception, so whoever raised the
      // event reports it as any other: the script that called the host catches it, and the
      // default handler shows one that Qt's event raised.
      try {
        if (!adapter) {
          RunRoutine(*rt, r, args, true, true);
          return;
        }
        QList<TVariant> script = adapter.ToScript(args);
        RunRoutine(*rt, r, script, true, true);
        if (adapter.FromScript) adapter.FromScript(script, args);
      } catch (const TScriptError& e) {
        throw e.ToException();
      }
    });
  });
}

bool RoutineRunning(const TRuntime& rt, const TRoutine* r) {
  return r->Active > 0 || std::find(rt.Running.begin(), rt.Running.end(), r) != rt.Running.end();
}

namespace {

TValue RunRoutineHere(TRuntime& rt, TRoutine* r, QList<TVariant>& args, bool writeBack, bool skipRunning) {
  if (skipRunning && RoutineRunning(rt, r)) return TValue();
  if (args.size() > qsizetype(r->Params.size()))
    throw TScriptError{QStringLiteral("Too many arguments for '%1'").arg(r->Name), r->Row, r->Col};
  rt.EnsureStack();
  if (rt.Sp + r->FrameSize + 1 > rt.StackEnd || !NativeRoomLeft())
    throw TScriptError{EStackOverflowError().Message(), r->Row, r->Col, QStringLiteral("EStackOverflow")};
  int outerRow = rt.ErrRow, outerCol = rt.ErrCol;
  rt.ErrRow = rt.ErrCol = 0;
  TValue* base = rt.Sp;
  rt.Sp += r->FrameSize;
  rt.Running.push_back(r);
  struct TGuard {
    TRuntime& RT;
    TValue* Base;
    int Size, Row, Col;
    ~TGuard() {
      RT.Running.pop_back();
      for (int i = 0; i < Size; ++i) Base[i] = TValue();
      RT.Sp = Base;
      RT.ErrRow = Row;
      RT.ErrCol = Col;
    }
  } guard{rt, base, r->FrameSize, outerRow, outerCol};
  TFrame main{rt.Globals.data(), nullptr, &rt};
  auto fail = [&](const QString& cls, const QString& msg) {
    return TScriptError{msg, rt.ErrRow ? rt.ErrRow : r->Row, rt.ErrRow ? rt.ErrCol : r->Col, cls};
  };
  try {
    for (size_t i = 0; i < r->Params.size(); ++i) {
      const TParam& p = r->Params[i];
      // Read through at(): the caller's list stays shared instead of being copied.
      if (qsizetype(i) < args.size()) base[i] = ConvertTo(FromVariant(args.at(qsizetype(i))), p.Type);
      else if (p.Default) base[i] = p.Default->Eval(main);
      else base[i] = DefaultValue(p.Type);
    }
    TValue result = Invoke(rt, r, &main, base, nullptr);
    if (writeBack)
      for (qsizetype i = 0; i < args.size(); ++i) args[i] = ToVariant(base[i]);
    return result;
  } catch (const Exception& e) {
    throw fail(e.ClassName(), e.Message());
  } catch (const std::bad_alloc&) {
    throw fail(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory"));
  } catch (const std::exception& e) {
    throw fail(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace

TValue RunRoutine(TRuntime& rt, TRoutine* r, QList<TVariant>& args, bool writeBack, bool skipRunning) {
  TValue result;
  RunOnScriptStack([&] { result = RunRoutineHere(rt, r, args, writeBack, skipRunning); });
  return result;
}

}  // namespace kelvat::pascal
