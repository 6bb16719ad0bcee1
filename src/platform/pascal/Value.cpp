// Run-time values: string access, deep copies, and the starting value of each static type.
#include "platform/pascal/Value.h"
#include "platform/pascal/Types.h"

namespace kelvat::pascal {

// Gives S() something to return by reference when a value has no string box.
static const QString& EmptyString() {
  static const QString empty;
  return empty;
}

const QString& TValue::S() const {
  if (K == vkStr && B) return static_cast<TStrBox*>(B)->S;
  return EmptyString();
}

QString& TValue::MutableS() {
  // Release must run while K still has its old kind, because Boxed() reads K to decide whether B
  // is a counted box.
  if (K != vkStr) {
    Release();
    K = vkStr;
    Sub = 0;
    B = nullptr;
  }
  if (!B) {
    B = new TStrBox(QString());
  } else if (B->Refs > 1) {
    auto* copy = new TStrBox(static_cast<TStrBox*>(B)->S);
    // Cannot reach zero, since the count was above one; the other holders keep the old text.
    --B->Refs;
    B = copy;
  }
  return static_cast<TStrBox*>(B)->S;
}

// Deleting a box destroys its elements, whose Release calls come back here and only queue. With a
// holding b and b holding c, deleting a queues b, and the loop then deletes b, which queues c, so
// the stack depth stays constant.
void TValue::FreeNested(TBox* b) {
  // While a box is being freed, the boxes its elements release wait here instead of being
  // freed inside its destructor.
  thread_local std::vector<TBox*> pending;
  thread_local bool freeing = false;
  if (freeing) {
    pending.push_back(b);
    return;
  }
  freeing = true;
  delete b;
  while (!pending.empty()) {
    TBox* next = pending.back();
    // Popped before the delete, which may itself push onto the vector.
    pending.pop_back();
    delete next;
  }
  freeing = false;
}

TValue CloneValue(const TValue& v) {
  if (!v.Boxed()) return v;
  if (v.K == vkRecord) {
    auto* box = new TRecordBox;
    box->F.reserve(v.Rec()->F.size());
    for (const TValue& f : v.Rec()->F) box->F.push_back(CloneValue(f));
    return TValue::Box(vkRecord, box);
  }
  if (v.K == vkArray) {
    // Only static arrays are values; their elements may be records or static arrays again.
    if (!v.Arr()->Static) return v;
    return CopyArray(v);
  }
  // Strings and objects share their box with the copy; MutableS separates a shared string before
  // it is written.
  return v;
}

TValue CopyArray(const TValue& v) {
  // A nil array has no box to read, so it is returned as it is.
  if (v.K != vkArray || !v.B) return v;
  auto* src = v.Arr();
  auto* box = new TArrayBox;
  box->Static = src->Static;
  box->Raw = src->Raw;
  box->ElemKind = src->ElemKind;
  box->ElemSub = src->ElemSub;
  box->R = src->R;
  box->V.reserve(src->V.size());
  // CloneValue copies nested records and static arrays but leaves nested dynamic arrays shared.
  for (const TValue& e : src->V) box->V.push_back(CloneValue(e));
  return TValue::Box(vkArray, box);
}

TValue DefaultValue(const TType* t) {
  switch (t->Kind) {
    case tkSet:
      // Sixteen zero UTF-16 units make the 256 clear bits of an empty wide set.
      if (t->Size > 8) return TValue::Str(QString(16, QChar(0)));
      return TValue::Int(0, t->Sub);
    case tkInt:
    case tkEnum: return TValue::Int(0, t->Sub);
    case tkChar: return TValue::Int(0, vtCharSub);
    case tkBool: return TValue::Bool(false);
    case tkFloat: return TValue::Float(0, t->Sub);
    // An empty string starts without a box; S() reads it as empty and MutableS allocates on the
    // first write.
    case tkString: {
      TValue v;
      v.K = vkStr;
      v.B = nullptr;
      return v;
    }
    case tkClass:
    case tkNil: return TValue::Box(vkObject, nullptr);
    case tkRoutine: {
      TValue v;
      v.K = vkRoutine;
      v.I = -1;
      return v;
    }
    case tkRecord: {
      auto* box = new TRecordBox;
      for (const TField& f : t->Fields) box->F.push_back(DefaultValue(f.Type));
      return TValue::Box(vkRecord, box);
    }
    case tkArray: {
      if (t->Dynamic) return TValue::Box(vkArray, nullptr);
      auto* box = new TArrayBox;
      box->Static = true;
      // Both bounds are included: 1..3 gives 3 elements, and High one below Low gives none.
      int64_t n = t->High - t->Low + 1;
      if (t->Elem->IsRaw()) {
        box->Raw = true;
        // Built only for its kind and Sub; zero bits already mean 0, 0.0, False or an empty small
        // set.
        TValue e = DefaultValue(t->Elem);
        box->ElemKind = e.K;
        box->ElemSub = e.Sub;
        box->R.assign(size_t(n), 0);
      } else {
        box->V.reserve(size_t(n));
        // Each element gets its own default, so record elements do not share a box.
        for (int64_t i = 0; i < n; ++i) box->V.push_back(DefaultValue(t->Elem));
      }
      return TValue::Box(vkArray, box);
    }
    default: return TValue();
  }
}

QString TypeName(const TType* t) {
  if (!t) return QStringLiteral("untyped");
  if (!t->Name.isEmpty()) return t->Name;
  switch (t->Kind) {
    case tkArray: return QStringLiteral("array of ") + TypeName(t->Elem);
    case tkSet: return QStringLiteral("set of ") + TypeName(t->Elem);
    case tkRecord: return QStringLiteral("record");
    case tkNil: return QStringLiteral("Pointer");
    default: return QStringLiteral("type");
  }
}

}  // namespace kelvat::pascal
