// The single-pass compiler: parses script text and emits typed instruction nodes with every
// name resolved to a slot, constant, routine or field. Errors are TScriptError with the
// position of the offending token.
#pragma once

#include "platform/pascal/CompileErrors.h"
#include "platform/pascal/Lexer.h"
#include "platform/pascal/Library.h"

namespace kelvat::pascal {

struct TCall;

// Words that can never name anything.
bool IsReserved(const QString& upper);

class TCompiler {
public:
  TCompiler(const TLibrary& lib, TArena& arena, TLexer::TFileReader reader);

  void CompileProgram(const QString& text, TProgram& prog);
  // Parses a routine heading for a native routine, in the given scope.
  TRoutine* CompileHeading(const QString& text, TScope* scope);
  // An expression compiled against a program's globals (for evaluation while it runs).
  TExpr* CompileExpression(const QString& text, TProgram& prog);
  // The host's registrations, seen between the script's names and the standard library.
  void SetHost(class THostInterface* host) { FHost = host; }
  // In the host's declarations a type name the host never registered reads as Variant.
  void SetLenientTypes(bool on) { FLenientTypes = on; }

private:
  const TLibrary& L;
  TArena& A;
  TLexer::TFileReader FReader;
  TProgram* FProg = nullptr;
  std::vector<TToken> FToks;
  size_t FPos = 0;
  TScope* FScope = nullptr;
  int FNesting = 0;
  QStringList FUnitsSeen;
  int FLoopDepth = 0;
  class THostInterface* FHost = nullptr;
  // Calls with arguments that may be lent to the callee (TArg::BorrowFrom), settled at the end.
  std::vector<TCall*> FBorrowingCalls;
  bool FLenientTypes = false;  // loops open in the current routine, for break and continue

  // tokens
  const TToken& Tok() const { return FToks[FPos]; }
  const TToken& Next() { return FToks[FPos++]; }
  bool IsKw(const char* kw) const;
  bool IsKwAt(size_t pos, const char* kw) const;
  bool AcceptKw(const char* kw);
  void ExpectKw(const char* kw);
  bool Accept(TTok k);
  void Expect(TTok k, const char* what);
  QString ExpectIdent();
  [[noreturn]] void Fail(QStringView msg) const;
  [[noreturn]] void FailAt(QStringView msg, int row, int col) const;
  QString TokDesc(const TToken& t) const;
  void Load(const QString& text);
  // Bounds the recursion of the parser, so deeply nested input fails cleanly.
  struct TNestGuard {
    TCompiler& C;
    explicit TNestGuard(TCompiler& c) : C(c) {
      if (++C.FNesting > 256) C.Fail(msg::ProgramNestedTooDeeply);
    }
    ~TNestGuard() { --C.FNesting; }
  };

  // declarations
  void ParseUses();
  void ParseDeclarations(bool inRoutine);
  void ParseConstSection();
  void ParseVarSection();
  void ParseTypeSection();
  void ParseRoutine();
  TRoutine* ParseHeading(bool& isFunction, QString& name, int& row, int& col);
  void ParseParams(TRoutine* r);
  TType* ParseType();
  TValue ParseTypedConst(TType* t, const TToken& at);
  TType* SetTypeOf(struct TBracket* br, const TToken& at);
  // The set type of a base type: a 64-bit mask for ordinals below 64, 256 bits up to 255.
  TType* SetOf(TType* base, const TToken& at);
  TType* NamedType(const QString& upper) const;
  int AllocSlot(TType* t, TScope* scope);
  void Declare(TScope* s, const QString& name, TSymbol sym, int row, int col);
  void FinishRoutineLayout(TRoutine* r);

  // statements
  TStmt* ParseStatement();
  TBlock* ParseCompound();
  TStmt* ParseStatementList(const char* end1, const char* end2 = nullptr);
  TStmt* ParseIf();
  TStmt* ParseWhile();
  TStmt* ParseRepeat();
  TStmt* ParseLoopBody();
  TStmt* ParseFor();
  TStmt* ParseCase();
  TStmt* ParseTry();
  TStmt* ParseWith();
  TStmt* ParseRaise();
  TStmt* ParseSimple();
  TStmt* MakeAssign(TLValue* lhs, TExpr* rhs, const TToken& at);
  // x := x op e on a local variable as one in-place instruction; nullptr when it does not apply.
  TStmt* AccumulateForm(int slot, TExpr* rhs, TType* t, const TToken& at);
  TStmt* ParseSpecialStmt(TSpecial sp, const TToken& at);

  // expressions
  TExpr* ParseExpr();
  TExpr* ParseSimpleExpr();
  TExpr* ParseTerm();
  TExpr* ParseFactor();
  TExpr* ParseDesignator();
  TExpr* ParseIdentifier(const TToken& id);
  TExpr* ParsePostfix(TExpr* e);
  TExpr* ParseSetOrArray(TType* target);
  TExpr* ParseCallArgs(TRoutine* r, const TToken& at, bool haveParen);
  TExpr* ParseSpecialExpr(TSpecial sp, const TToken& at);
  TExpr* ParseMember(TExpr* obj, const TToken& name);
  // Members of host classes (CompileHost.cpp); nullptr when the class has no such member.
  TExpr* ParseHostMember(TExpr* obj, const TToken& name, bool isType);
  TExpr* ParseHostIndex(TExpr* obj, const TToken& at, const QString& propUpper);
  // Every member name (upper case) of a host object, for "with".
  QStringList HostMemberNames(TExpr* obj) const;
  std::vector<TExpr*> ParseArgList();
  TExpr* MakeCall(TRoutine* r, std::vector<TExpr*> args, const TToken& at);
  int ArgFit(TExpr* e, const TParam& p) const;
  TRoutine* PickOverload(TRoutine* r, const std::vector<TExpr*>& args, const TToken& at) const;
  TExpr* MakeBinary(TOp op, TExpr* a, TExpr* b, const TToken& at);
  TExpr* MakeUnary(TOp op, TExpr* a, const TToken& at);
  TExpr* MakeVar(const TSymbol& s, const TToken& at);
  TExpr* MakeConst(TValue v, TType* t, const TToken& at);
  TExpr* Retype(TExpr* e, TType* t);
  TExpr* Fold(TExpr* e);
  TExpr* Coerce(TExpr* e, TType* t, const TToken& at);
  TLValue* AsLValue(TExpr* e, const TToken& at);
  void NoteWrite(TExpr* e, bool whole);
  bool Assignable(const TType* from, const TType* to) const;
  TType* ArrayOf(TType* elem);
  int64_t ConstInt(TExpr* e, const TToken& at);
  TType* CommonNumeric(TType* a, TType* b) const;
  template <class N>
  N* Node(const TToken& at) {
    N* n = A.New<N>();
    n->Row = at.Row;
    n->Col = at.Col;
    return n;
  }
};

}  // namespace kelvat::pascal
