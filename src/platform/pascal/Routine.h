// A routine as the compiler leaves it: its parameters, its frame layout and its body, or a
// native function for the standard library and the host.
#pragma once

#include "platform/pascal/Node.h"

#include <functional>

namespace kelvat::pascal {

enum TParamMode : uint8_t { pmValue, pmVar, pmConst, pmOut };

struct TParam {
  QString Name;
  TType* Type = nullptr;
  TParamMode Mode = pmValue;
  TExpr* Default = nullptr;  // a constant, when the parameter may be left out
  // A value open array the routine writes to (or lets escape): each call passes a copy of its
  // own. One the routine only reads is passed as the caller's array.
  bool Written = false;
};

// Native routines receive their arguments already converted to the declared parameter types
// (Variant parameters as values of any kind). A var argument written in Args goes back to the
// caller's variable.
struct TNativeCall {
  TFrame* Frame;
  TValue* Args;
  int Count;
  const TNode* Site;
};
using TNativeFn = std::function<TValue(TNativeCall&)>;

struct TFlatBody;

struct TRoutine {
  QString Name;
  int Level = 1;  // 1 for a top-level routine, 2 for one nested in it ...
  std::vector<TParam> Params;
  TType* Result = nullptr;  // nullptr for a procedure
  int ResultSlot = -1;
  int FrameSize = 0;
  std::vector<TValue> SlotInit;  // the typed starting value of every slot
  std::vector<int> CloneSlots;   // slots whose start value is a box to copy per call
  std::vector<TType*> SlotTypes;
  bool AllRaw = true;  // no slot can hold a box, so a frame needs no release on the way out
  // Only parameters can hold a box (a string or an open array passed in, numbers elsewhere):
  // a frame needs only its parameters released on the way out.
  bool LocalsRaw = true;
  std::vector<int> BoxParams;  // the parameters whose type can hold a box, to release on the way out
  TStmt* Body = nullptr;
  TFlatBody* Flat = nullptr;  // the body, when it is laid out as flat code
  bool Forward = false;
  bool Defined = false;
  // Routines of one name declared "overload" are chained; a call picks one by its arguments.
  bool Overload = false;
  TRoutine* NextOverload = nullptr;
  TNativeFn Native;
  int Row = 0, Col = 0;
  // Set once the routine is bound to a host event: from then on its entries are counted, so
  // the event is skipped while any call of it runs, from the script or from outside. Routines
  // never bound pay only the test of the flag.
  bool Tracked = false;
  int Active = 0;
};

}  // namespace kelvat::pascal
