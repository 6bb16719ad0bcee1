// Flat code: a routine body whose calls of script routines do not nest on the native stack.
// The tree walker spends several native frames on each level of a script recursion, and once a
// recursion is a few levels deep the processor no longer predicts where those frames return to,
// so each call cost several times what a shallow one does. Here the path from a routine's
// statements down to each script call is laid out as a list of operations on the frame's slots;
// a call pushes the callee's frame and goes on in the same loop, a return pops it. Everything
// that holds no script call stays a tree and is evaluated in one go.
#pragma once

#include "platform/pascal/Node.h"

#include <vector>

namespace kelvat::pascal {

struct TCall;
struct TRoutine;
struct TArena;

enum TFlatCode : uint8_t {
  fcEvalInt,
  fcEvalFloat,
  fcEvalBool,  // N evaluated by the tree into Dst
  fcExec,      // the statement N run by the tree; Exit returns
  fcJump,
  fcJumpIfNot,
  fcJumpIf,         // on the Boolean in slot A
  fcJumpIfNotTree,  // on the condition N, evaluated by the tree
  fcUnlessEqI,
  fcUnlessNeI,
  fcUnlessLtI,
  fcUnlessGtI,
  fcUnlessLeI,
  fcUnlessGeI,  // jump unless the comparison holds
  fcCall,       // the call N; its result into Dst (-1: none), as K says
  fcMove,       // the bits of slot A into Dst
  fcConst,      // the bits K into Dst
  fcAddI,
  fcSubI,
  fcMulI,  // slot A with slot B, or with K when B is -1, into Dst
  fcEqI,
  fcNeI,
  fcLtI,
  fcGtI,
  fcLeI,
  fcGeI,
  fcAddF,
  fcSubF,
  fcMulF,  // the same on floats (K holds the constant's bits)
  fcIntToFloat,
  fcTruncate,
  fcNot,    // slot A into Dst (T: the integer type truncated to)
  fcHighL,  // High of the dynamic array in the local A into Dst
  fcSetLocalInt,
  fcSetLocalFloat,  // slot A into the local Dst, truncated / rounded to T
  fcStoreInt,
  fcStoreFloat,
  fcStoreBool,  // slot A into the variable N
  fcAccumAddI,
  fcAccumSubI,  // the local Dst updated by slot A, truncated to T
  fcReturn,
};

// How a call's result is taken.
enum TFlatResult : int64_t { frInt, frFloat, frNone };

struct TFlatOp {
  TFlatCode Code;
  int A = 0, B = 0, Dst = 0;    // slots of the frame
  int Target = 0;               // index of the operation a jump goes to, while building
  const TFlatOp* To = nullptr;  // the same, once the list is final
  int64_t K = 0;
  TNode* N = nullptr;  // the tree node evaluated, run, called or stored to
  const TType* T = nullptr;
  const TNode* Site = nullptr;  // where an error passing through is marked, as a block does
  // For a call: what its return does besides taking the result from the callee's slot B.
  enum : uint8_t { ffVar = 1, ffRelease = 2, ffForget = 4 };
  uint8_t Flags = 0;
};

// What the builder asks of an expression: its value as an integer (ordinals), a float or a
// Boolean, or nothing (a call made as a statement).
enum TFlatKind : uint8_t { fkInt, fkFloat, fkBool, fkNone };

// One operand of a binary operation: an expression, a local slot or a constant.
struct TFlatArg {
  TExpr* E = nullptr;
  int Slot = -1;
  bool IsK = false;
  int64_t K = 0;
  static TFlatArg Of(TExpr* e) { return {e}; }
  static TFlatArg Local(int slot) { return {nullptr, slot}; }
  static TFlatArg Const(int64_t k) { return {nullptr, -1, true, k}; }
};

// Lays out one routine. Nodes describe themselves through TExpr::Flatten and TStmt::Flatten,
// calling back here; a node that does not, or whose subtree holds no script call, is left to
// the tree.
class TFlatBuilder {
public:
  explicit TFlatBuilder(int firstTemp) : FFirstTemp(firstTemp), FNextTemp(firstTemp), FMaxTemp(firstTemp) {}
  std::vector<TFlatOp> Ops;
  int Calls = 0;
  int TempsUsed() const { return FMaxTemp - FFirstTemp; }
  TFlatKind Kind() const { return FKind; }

  void Stmt(TStmt* s);
  // The value of e into slot dst.
  void Expr(TExpr* e, int dst, TFlatKind k);
  // Operations an expression node emits for itself.
  bool Binary(TFlatCode code, TFlatArg a, TFlatArg b, int dst);
  bool Unary(TFlatCode code, TExpr* a, TFlatKind argKind, int dst, const TType* t = nullptr);
  bool Logic(bool isAnd, TExpr* a, TExpr* b, int dst);
  bool Call(TCall* c, int dst);
  // Statements.
  bool Block(const std::vector<TStmt*>& stmts);
  bool If(TExpr* c, TStmt* thenS, TStmt* elseS);
  bool SetLocal(TFlatCode code, int slot, TExpr* r, TFlatKind k, const TType* t);
  bool Store(TFlatCode code, TLValue* l, TExpr* r, TFlatKind k);
  bool Discard(TExpr* e);
  // A local slot or a constant's bits into dst.
  bool Leaf(TFlatArg a, int dst);
  // An integer code computes from the local slot into dst.
  bool OfLocal(TFlatCode code, int slot, int dst);

private:
  int Temp();
  size_t Emit(TFlatOp op);
  // Emits op with its operand A the value of e, in a slot of its own.
  bool Through(TFlatOp op, TExpr* e, TFlatKind k);
  int FFirstTemp, FNextTemp, FMaxTemp;
  TFlatKind FKind = fkInt;
  const TNode* FSite = nullptr;
};

// The body that replaces a routine's tree once its calls are laid out flat.
struct TFlatBody final : TStmt {
  TStmt* Tree = nullptr;
  std::vector<TFlatOp> Ops;
  int InitEnd = 0;  // the slots given a start value on entry; the rest hold values between operations
  TFlow Exec(TFrame& f) override;
};

// Lays out r when its body makes script calls; leaves it as it is otherwise.
void FlattenRoutine(TArena& arena, TRoutine* r);

}  // namespace kelvat::pascal
