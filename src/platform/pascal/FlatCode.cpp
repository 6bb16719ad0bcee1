// Building flat code: each node that can lay itself out calls back here; whatever turns out to
// hold no script call is taken back and left to the tree, which evaluates it in one go.
#include "platform/pascal/FlatCode.h"
#include "platform/pascal/Exprs.h"
#include "platform/pascal/Program.h"

#include <algorithm>

namespace kelvat::pascal {

namespace {

bool IsFloatCode(TFlatCode c) { return c >= fcAddF && c <= fcMulF; }
bool IsCompareCode(TFlatCode c) { return c >= fcEqI && c <= fcGeI; }
// Operations that run in the loop itself, calling into no node.
bool IsInline(TFlatCode c) {
  if (c == fcCall) return false;
  return (c >= fcJump && c <= fcJumpIf) || (c >= fcUnlessEqI && c <= fcSetLocalFloat) || c == fcAccumAddI ||
         c == fcAccumSubI;
}

}  // namespace

int TFlatBuilder::Temp() {
  int t = FNextTemp++;
  FMaxTemp = std::max(FMaxTemp, FNextTemp);
  return t;
}

size_t TFlatBuilder::Emit(TFlatOp op) {
  op.Site = FSite;
  Ops.push_back(op);
  return Ops.size() - 1;
}

// Runs lay-out and takes it back unless it made a script call or runs in the loop alone: the
// tree is cheaper for the rest.
template <class Lay>
static bool Attempt(std::vector<TFlatOp>& ops, int& calls, Lay lay) {
  size_t mark = ops.size();
  int before = calls;
  if (lay()) {
    if (calls > before) return true;
    bool inlined = ops.size() > mark;
    for (size_t i = mark; i < ops.size() && inlined; ++i) inlined = IsInline(ops[i].Code);
    if (inlined) return true;
  }
  ops.resize(mark);
  calls = before;
  return false;
}

void TFlatBuilder::Stmt(TStmt* s) {
  if (!s) return;
  int temps = FNextTemp;
  if (!Attempt(Ops, Calls, [&] { return s->Flatten(*this); })) {
    TFlatOp op{fcExec};
    op.N = s;
    Emit(op);
  }
  FNextTemp = temps;
}

void TFlatBuilder::Expr(TExpr* e, int dst, TFlatKind k) {
  int temps = FNextTemp;
  TFlatKind saved = FKind;
  FKind = k;
  bool laid = Attempt(Ops, Calls, [&] { return e->Flatten(*this, dst); });
  FKind = saved;
  FNextTemp = temps;
  if (laid) return;
  TFlatOp op{k == fkFloat ? fcEvalFloat : (k == fkBool ? fcEvalBool : fcEvalInt)};
  op.N = e;
  op.Dst = dst;
  Emit(op);
}

bool TFlatBuilder::Through(TFlatOp op, TExpr* e, TFlatKind k) {
  op.A = Temp();
  Expr(e, op.A, k);
  Emit(op);
  return true;
}

bool TFlatBuilder::Binary(TFlatCode code, TFlatArg a, TFlatArg b, int dst) {
  bool isFloat = IsFloatCode(code);
  // The value must be of the kind asked for; anything else is the tree's.
  if (FKind == fkNone || isFloat != (FKind == fkFloat) || (FKind == fkBool && !IsCompareCode(code))) return false;
  TFlatKind operands = isFloat ? fkFloat : fkInt;
  TFlatOp op{code};
  op.Dst = dst;
  // The operands run in the tree's order (BothInOrder): left first, but a local or a variable
  // on the left is read after a right operand with effects.
  bool leftLast = a.Slot >= 0 || (a.E && b.E && ReadsAfter(a.E, b.E));
  if (leftLast && b.E) {
    op.B = Temp();
    Expr(b.E, op.B, operands);
  }
  if (a.E) {
    op.A = Temp();
    Expr(a.E, op.A, operands);
  } else if (a.Slot >= 0) {
    op.A = a.Slot;
  } else {
    return false;
  }
  if (b.E) {
    if (!leftLast) {
      op.B = Temp();
      Expr(b.E, op.B, operands);
    }
  } else if (b.Slot >= 0) {
    op.B = b.Slot;
  } else {
    op.B = -1;
    op.K = b.K;
  }
  Emit(op);
  return true;
}

bool TFlatBuilder::Unary(TFlatCode code, TExpr* a, TFlatKind argKind, int dst, const TType* t) {
  bool toFloat = code == fcIntToFloat;
  if (FKind == fkNone || toFloat != (FKind == fkFloat)) return false;
  TFlatOp op{code};
  op.Dst = dst;
  op.T = t;
  return Through(op, a, argKind);
}

bool TFlatBuilder::Logic(bool isAnd, TExpr* a, TExpr* b, int dst) {
  if (FKind != fkBool && FKind != fkInt) return false;
  Expr(a, dst, fkBool);
  TFlatOp skip{isAnd ? fcJumpIfNot : fcJumpIf};
  skip.A = dst;
  size_t j = Emit(skip);
  Expr(b, dst, fkBool);
  Ops[j].Target = int(Ops.size());
  return true;
}

bool TFlatBuilder::Call(TCall* c, int dst) {
  TFlatOp op{fcCall};
  op.N = c;
  op.Dst = dst;
  if (FKind == fkNone) {
    op.K = frNone;
    op.Dst = -1;
  } else {
    if (!c->Type || !c->Type->IsRaw() || (c->Type->Kind == tkFloat) != (FKind == fkFloat)) return false;
    op.K = FKind == fkFloat ? frFloat : frInt;
  }
  op.B = c->R->ResultSlot;
  // Parameters lent by the caller need only their slots emptied; the rest that can hold a box
  // are released.
  bool release = false;
  for (int i : c->R->BoxParams) release = release || !(i < 64 && (c->Borrowed >> i & 1));
  op.Flags = uint8_t((c->HasVar ? TFlatOp::ffVar : 0) | (release ? TFlatOp::ffRelease : 0) |
                     (c->Borrowed ? TFlatOp::ffForget : 0));
  Emit(op);
  ++Calls;
  return true;
}

bool TFlatBuilder::Block(const std::vector<TStmt*>& stmts) {
  const TNode* saved = FSite;
  for (TStmt* s : stmts) {
    FSite = s;  // a block marks an error at the statement of its own it passes through
    Stmt(s);
  }
  FSite = saved;
  return true;
}

bool TFlatBuilder::If(TExpr* c, TStmt* thenS, TStmt* elseS) {
  int temps = FNextTemp;
  int t = Temp();
  size_t j;
  TFlatKind saved = FKind;
  FKind = fkBool;
  if (Attempt(Ops, Calls, [&] { return c->Flatten(*this, t); })) {
    if (TFlatOp& last = Ops.back(); IsCompareCode(last.Code) && last.Dst == t) {
      // The comparison jumps itself instead of leaving a Boolean to test.
      last.Code = TFlatCode(fcUnlessEqI + (last.Code - fcEqI));
      j = Ops.size() - 1;
    } else {
      TFlatOp jump{fcJumpIfNot};
      jump.A = t;
      j = Emit(jump);
    }
  } else {
    TFlatOp jump{fcJumpIfNotTree};
    jump.N = c;
    j = Emit(jump);
  }
  FKind = saved;
  FNextTemp = temps;
  Stmt(thenS);
  if (elseS) {
    size_t over = Emit(TFlatOp{fcJump});
    Ops[j].Target = int(Ops.size());
    Stmt(elseS);
    Ops[over].Target = int(Ops.size());
  } else {
    Ops[j].Target = int(Ops.size());
  }
  return true;
}

bool TFlatBuilder::SetLocal(TFlatCode code, int slot, TExpr* r, TFlatKind k, const TType* t) {
  // Through a slot of its own: the local keeps its value until the whole expression is done.
  TFlatOp op{code};
  op.Dst = slot;
  op.T = t;
  return Through(op, r, k);
}

bool TFlatBuilder::Store(TFlatCode code, TLValue* l, TExpr* r, TFlatKind k) {
  TFlatOp op{code};
  op.N = l;
  return Through(op, r, k);
}

bool TFlatBuilder::Leaf(TFlatArg a, int dst) {
  if (FKind == fkNone) return false;
  TFlatOp op{a.IsK ? fcConst : fcMove};
  op.A = a.Slot;
  op.K = a.K;
  op.Dst = dst;
  Emit(op);
  return true;
}

bool TFlatBuilder::OfLocal(TFlatCode code, int slot, int dst) {
  if (FKind != fkInt) return false;
  TFlatOp op{code};
  op.A = slot;
  op.Dst = dst;
  Emit(op);
  return true;
}

bool TFlatBuilder::Discard(TExpr* e) {
  TFlatKind saved = FKind;
  FKind = fkNone;
  bool laid = e->Flatten(*this, -1);
  FKind = saved;
  return laid;
}

void FlattenRoutine(TArena& arena, TRoutine* r) {
  if (!r->Body || r->Native) return;
  TFlatBuilder b(r->FrameSize);
  b.Stmt(r->Body);
  if (b.Calls == 0) return;
  TFlatOp ret{fcReturn};
  b.Ops.push_back(ret);
  auto* body = arena.New<TFlatBody>();
  body->Row = r->Body->Row;
  body->Col = r->Body->Col;
  body->Tree = r->Body;
  body->Ops = std::move(b.Ops);
  body->InitEnd = r->FrameSize;
  for (TFlatOp& op : body->Ops)
    if (op.Code >= fcJump && op.Code <= fcUnlessGeI) op.To = body->Ops.data() + op.Target;
  // The slots that hold values between operations follow the routine's own.
  for (int i = 0; i < b.TempsUsed(); ++i) {
    r->SlotInit.push_back(TValue::Int(0));
    r->SlotTypes.push_back(nullptr);
  }
  r->FrameSize += b.TempsUsed();
  r->Body = body;
  // Entered in the loop of its caller only when its frame holds nothing to release but
  // parameters, as the short call path of the tree asks.
  if (r->LocalsRaw) r->Flat = body;
}

}  // namespace kelvat::pascal
