// The compiler's declarations and statements; expressions are in CompileExpr.cpp.
#include "platform/pascal/Compiler.h"
#include "platform/pascal/Classes.h"
#include "platform/pascal/CompilerNodes.h"
#include "platform/pascal/HostNodes.h"

namespace kelvat::pascal {

namespace {

// Parses a script in a single pass over a token list, building types, scopes, routines and
// statement nodes as it goes. CompileProgram loads the tokens, reads the declarations and the main
// block, and then settles what depends on every body being known. FToks, FPos and FScope are
// shared state: the parsing methods move FPos forward, and those that open a scope put the
// previous one back when done. Errors are thrown by FailAt and end the compilation from any depth.
// AllocSlot and FinishRoutineLayout hand out storage, and MakeAssign chooses a node for each
// assignment.
const char* const kReserved[] = {"AND",     "ARRAY", "AS",        "BEGIN",
                                 "CASE",    "CONST", "DIV",       "DO",
                                 "DOWNTO",  "ELSE",  "END",       "EXCEPT",
                                 "FINALLY", "FOR",   "FUNCTION",  "IF",
                                 "IN",      "IS",    "MOD",       "NIL",
                                 "NOT",     "OF",    "OR",        "PROCEDURE",
                                 "PROGRAM", "RAISE", "RECORD",    "REPEAT",
                                 "SET",     "SHL",   "SHR",       "THEN",
                                 "TO",      "TRY",   "TYPE",      "UNTIL",
                                 "USES",    "VAR",   "WHILE",     "WITH",
                                 "XOR",     "UNIT",  "INTERFACE", "IMPLEMENTATION",
                                 "GOTO",    "LABEL", "CLASS",     "OUT"};

}  // namespace

// Expects the word in upper case. OUT is in the table but is not treated as reserved, so it can
// still name a variable; ParseParams tells its two uses apart by the token that follows.
bool IsReserved(const QString& upper) {
  for (const char* r : kReserved)
    if (upper == QLatin1String(r)) return upper != u"OUT";
  return false;
}

TCompiler::TCompiler(const TLibrary& lib, TArena& arena, TLexer::TFileReader reader)
    : L(lib), A(arena), FReader(std::move(reader)) {}

// ---- tokens ----

bool TCompiler::IsKw(const char* kw) const { return IsKwAt(FPos, kw); }
// Keywords arrive from the lexer as ordinary identifiers and are recognised by their upper-case
// text. The bounds check lets callers ask about a position beyond the current token.
bool TCompiler::IsKwAt(size_t pos, const char* kw) const {
  return pos < FToks.size() && FToks[pos].Kind == tIdent && FToks[pos].Upper == QLatin1String(kw);
}
bool TCompiler::AcceptKw(const char* kw) {
  if (!IsKw(kw)) return false;
  ++FPos;
  return true;
}
void TCompiler::ExpectKw(const char* kw) {
  if (!AcceptKw(kw)) Fail(msg::ExpectedButFound.arg(QLatin1String(kw), TokDesc(Tok())));
}
bool TCompiler::Accept(TTok k) {
  if (Tok().Kind != k) return false;
  ++FPos;
  return true;
}
void TCompiler::Expect(TTok k, const char* what) {
  if (!Accept(k)) Fail(msg::ExpectedButFound.arg(QLatin1String(what), TokDesc(Tok())));
}
// Returns the name as written, for messages and declarations; code that looks it up must convert
// it to upper case first.
QString TCompiler::ExpectIdent() {
  if (Tok().Kind != tIdent || IsReserved(Tok().Upper)) Fail(msg::IdentifierExpected.arg(TokDesc(Tok())));
  return Next().Text;
}
void TCompiler::Fail(QStringView msg) const { FailAt(msg, Tok().Row, Tok().Col); }
// Does not return. Callers rely on that, using pointers and types right after a failed check
// without a branch of their own.
void TCompiler::FailAt(QStringView msg, int row, int col) const { throw TScriptError{msg.toString(), row, col}; }

QString TCompiler::TokDesc(const TToken& t) const {
  switch (t.Kind) {
    case tEof: return QStringLiteral("end of file");
    case tIdent: return QStringLiteral("'%1'").arg(t.Text);
    case tInt: return QStringLiteral("number");
    case tFloat: return QStringLiteral("number");
    case tString: return QStringLiteral("string constant");
    default: {
      // Indexed by token kind, so the order must follow TTok exactly. The first five entries are
      // empty because the cases above answer for those kinds.
      static const char* const sym[] = {"",   "",   "",  "",  "",  "+", "-", "*", "/", "=", "<>", "<", ">", "<=",
                                        ">=", ":=", "(", ")", "[", "]", ",", ";", ":", ".", "..", "^", "@"};
      return QStringLiteral("'%1'").arg(QLatin1String(sym[t.Kind]));
    }
  }
}

// Replaces the current tokens and position. A caller that wants to continue with the old text has
// to save both first, as ParseUses does.
void TCompiler::Load(const QString& text) {
  TLexer lexer(text, FReader);
  FToks = lexer.Tokenize();
  FPos = 0;
}

// Names are stored in upper case, which makes them case-insensitive. Only this one scope is
// checked, so an inner scope may reuse a name from an outer one.
void TCompiler::Declare(TScope* s, const QString& name, TSymbol sym, int row, int col) {
  QString upper = name.toUpper();
  if (s->Names.contains(upper)) FailAt(msg::IdentifierRedeclared.arg(name), row, col);
  s->Names.insert(upper, std::move(sym));
}

// At level 0 the slot is an index into the program's globals, otherwise into the routine's frame.
// The frame's starting values, types and size have to grow together, because a slot number indexes
// them alike.
int TCompiler::AllocSlot(TType* t, TScope* scope) {
  if (scope->Level == 0) {
    FProg->GlobalInit.push_back(DefaultValue(t));
    return int(FProg->GlobalInit.size()) - 1;
  }
  TRoutine* r = scope->Routine;
  // One local that is not raw is enough to clear both flags for the whole routine.
  if (!t->IsRaw()) r->AllRaw = r->LocalsRaw = false;
  r->SlotInit.push_back(DefaultValue(t));
  r->SlotTypes.push_back(t);
  // Records and fixed arrays are values, not references, so their slots are listed separately by
  // the number they are about to get.
  if (t->Kind == tkRecord || (t->Kind == tkArray && !t->Dynamic)) r->CloneSlots.push_back(r->FrameSize);
  return r->FrameSize++;
}

// ---- program structure ----

void TCompiler::CompileProgram(const QString& text, TProgram& prog) {
  FProg = &prog;
  FBorrowingCalls.clear();
  // The host's scope, when there is one, stands in for the library's as the parent of the globals.
  prog.Globals.Parent = FHost ? &FHost->Scope() : const_cast<TScope*>(&L.Scope);
  prog.Globals.Level = 0;
  FScope = &prog.Globals;
  Load(text);
  if (AcceptKw("PROGRAM")) {
    ExpectIdent();
    Expect(tSemi, ";");
  }
  // The main block is optional: after the declarations the text may also close with "end." or
  // simply stop, which suits a script made of routines only.
  ParseDeclarations(false);
  if (IsKw("BEGIN")) {
    TBlock* main = ParseCompound();
    prog.Mains.push_back(main);
    Expect(tDot, ".");
  } else if (AcceptKw("END")) {
    Expect(tDot, ".");
  } else if (Tok().Kind != tEof) {
    Fail(msg::BeginExpected.arg(TokDesc(Tok())));
  }
  // Can be checked only now, since the body for a forward heading may come anywhere later in the
  // text. The error points at the heading.
  for (const auto& r : prog.Arena.Routines)
    if (r->Forward && !r->Defined) FailAt(msg::UnsatisfiedForwardDeclaration.arg(r->Name), r->Row, r->Col);
  // Every body is known now: what each routine writes, and so what its calls may lend it, and
  // how calls among the routines can be laid out flat.
  for (TCall* c : FBorrowingCalls) c->SettleBorrows();
  FBorrowingCalls.clear();
  // The count is read once before the loop, so routines added to the arena while flattening would
  // not be visited. Going by index also keeps the loop valid if the list grows.
  for (size_t i = 0, n = prog.Arena.Routines.size(); i < n; ++i)
    FlattenRoutine(prog.Arena, prog.Arena.Routines[i].get());
}

void TCompiler::ParseUses() {
  // uses SysUtils, Classes;  or  uses 'unit.pas';
  do {
    if (Tok().Kind == tString) {
      TToken at = Next();
      QString text, path;
      // Without a reader, or when it finds nothing, the unit's name is reported at its place in
      // the uses clause.
      if (!FReader || !FReader(at.Text, text, path)) FailAt(msg::CannotOpenUnit.arg(at.Text), at.Row, at.Col);
      // In a do-while loop, continue goes to the condition, so the comma after a skipped unit is
      // still consumed and the list goes on.
      if (FUnitsSeen.contains(path)) continue;
      // Recorded before the unit is compiled, so units that use each other in a circle end here:
      // the second visit finds the path and skips it.
      FUnitsSeen.append(path);
      // A leading byte order mark is removed so that the lexer starts at the first real character.
      if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
      // The unit is compiled in the same global scope; its main block runs before the program's.
      std::vector<TToken> saved = std::move(FToks);
      size_t savedPos = FPos;
      Load(text);
      AcceptKw("PROGRAM") ? (ExpectIdent(), Expect(tSemi, ";")) : void();
      ParseDeclarations(false);
      if (IsKw("BEGIN")) {
        // Pushed as soon as the unit is parsed. The main block is added after all declarations,
        // and a unit used by this one has already added its own.
        FProg->Mains.push_back(ParseCompound());
        Expect(tDot, ".");
      } else if (AcceptKw("END")) {
        Expect(tDot, ".");
      }
      if (Tok().Kind != tEof) Fail(msg::TextAfterUnit);
      // Parsing resumes in the using text right after the unit's name. FScope was left alone,
      // which is why the unit's declarations stay visible there.
      FToks = std::move(saved);
      FPos = savedPos;
    } else {
      // A unit given by a plain name loads nothing; the name, its dotted parts and an "in 'file'"
      // clause are read and dropped.
      ExpectIdent();
      while (Accept(tDot)) ExpectIdent();
      if (AcceptKw("IN")) {
        if (Tok().Kind != tString) Fail(msg::StringConstantExpected);
        Next();
      }
    }
  } while (Accept(tComma));
  Expect(tSemi, ";");
}

// Sections may come in any order and repeat. The loop stops at the first token that starts none of
// them, and the caller decides whether that token is acceptable.
void TCompiler::ParseDeclarations(bool inRoutine) {
  while (true) {
    if (AcceptKw("USES")) ParseUses();
    else if (AcceptKw("CONST")) ParseConstSection();
    else if (AcceptKw("VAR")) ParseVarSection();
    else if (AcceptKw("TYPE")) ParseTypeSection();
    else if (IsKw("PROCEDURE") || IsKw("FUNCTION")) ParseRoutine();
    else break;
  }
}

void TCompiler::ParseConstSection() {
  // A section has no closing word; it ends at the first token that cannot be a new name, such as
  // BEGIN or the next section's keyword.
  while (Tok().Kind == tIdent && !IsReserved(Tok().Upper)) {
    TToken at = Tok();
    QString name = ExpectIdent();
    TType* declared = nullptr;
    if (Accept(tColon)) declared = ParseType();
    Expect(tEq, "=");
    TExpr* e;
    if (declared && (declared->Kind == tkArray || declared->Kind == tkRecord)) {
      // A typed constant of a structured type is an initialised variable.
      TSymbol sym;
      sym.Kind = skVar;
      sym.Type = declared;
      sym.Level = FScope->Level;
      sym.Slot = AllocSlot(declared, FScope);
      // The slot already holds the type's default value, which is replaced by the parsed one. The
      // name is declared only after that, so it cannot be used within its own value.
      TValue init = ParseTypedConst(declared, at);
      if (FScope->Level == 0) FProg->GlobalInit[size_t(sym.Slot)] = init;
      else FScope->Routine->SlotInit[size_t(sym.Slot)] = init;
      Declare(FScope, name, sym, at.Row, at.Col);
      Expect(tSemi, ";");
      continue;
    }
    e = ParseExpr();
    if (declared) e = Coerce(e, declared, at);
    else if (auto* br = dynamic_cast<TBracket*>(e)) e = Coerce(e, SetTypeOf(br, at), at);
    if (!e->IsConst()) FailAt(msg::ConstantExpressionExpected, at.Row, at.Col);
    TSymbol sym;
    sym.Kind = skConst;
    sym.Type = e->Type;
    TFrame dummy{nullptr, nullptr, nullptr};
    // The value is computed once, while compiling, and kept in the symbol; the constant takes up
    // no slot.
    sym.Value = e->Eval(dummy);
    Declare(FScope, name, sym, at.Row, at.Col);
    Expect(tSemi, ";");
  }
}

// The value of a structured typed constant: (1, 2, 3) for an array, one such list per dimension,
// (Name: value; ...) for a record; fields left out keep their starting value.
TValue TCompiler::ParseTypedConst(TType* t, const TToken& at) {
  TNestGuard guard(*this);
  TFrame dummy{nullptr, nullptr, nullptr};
  if (t->Kind == tkArray) {
    Expect(tLParen, "(");
    std::vector<TValue> items;
    // Recursion handles the dimensions: for an array of arrays, each element is a parenthesised
    // list of its own.
    do items.push_back(ParseTypedConst(t->Elem, at));
    while (Accept(tComma));
    Expect(tRParen, ")");
    // A fixed array must be given exactly as many values as it has places, so array[1..3] takes
    // three. A dynamic one takes its length from the list.
    if (!t->Dynamic && int64_t(items.size()) != t->High - t->Low + 1) FailAt(msg::ElementCountDiffers, at.Row, at.Col);
    TValue init = DefaultValue(t);
    TArrayBox* box = init.Arr();
    // The default value of a dynamic array may come without a box, so one is made here.
    if (!box) {
      box = new TArrayBox;
      init = TValue::Box(vkArray, box);
    }
    box->Raw = t->Elem->IsRaw();
    TValue d = DefaultValue(t->Elem);
    box->ElemKind = d.K;
    box->ElemSub = d.Sub;
    box->R.clear();
    box->V.clear();
    for (TValue& v : items) {
      // Raw elements are kept as bare 64-bit numbers in R and others as full values in V. Raw must
      // agree with the element type, because it says which of the two lists is in use.
      if (box->Raw) box->R.push_back(v.I);
      else box->V.push_back(std::move(v));
    }
    return init;
  }
  if (t->Kind == tkRecord) {
    Expect(tLParen, "(");
    TValue init = DefaultValue(t);
    // The closing parenthesis is tested again after each semicolon, so one after the last field is
    // allowed.
    while (Tok().Kind != tRParen) {
      TToken ft = Tok();
      QString field = ExpectIdent();
      int i = t->FieldIndex(field);
      if (i < 0) FailAt(msg::UndeclaredIdentifier.arg(field), ft.Row, ft.Col);
      Expect(tColon, ":");
      init.Rec()->F[size_t(i)] = ParseTypedConst(t->Fields[size_t(i)].Type, ft);
      if (!Accept(tSemi)) break;
    }
    Expect(tRParen, ")");
    return init;
  }
  TToken vt = Tok();
  TExpr* e = Coerce(ParseExpr(), t, vt);
  if (!e->IsConst()) FailAt(msg::ConstantExpressionExpected, vt.Row, vt.Col);
  return e->Eval(dummy);
}

TType* TCompiler::SetOf(TType* base, const TToken& at) {
  if (!base->IsOrdinal()) FailAt(msg::OrdinalTypeExpected, at.Row, at.Col);
  // Sets hold ordinals from 0 to 255, and the branches below narrow this to the base type's own
  // range.
  int64_t lo = 0, hi = 255;  // Char: the first 256, as the class library's sets of Char hold
  if (base->Kind == tkEnum) {
    lo = base->Low;
    hi = base->High;
  } else if (base->Kind == tkBool) hi = 1;
  else if (base->Kind == tkInt && base->High >= base->Low && !(base->Low == 0 && base->High == -1)) {
    lo = base->Low;
    hi = base->High;
  } else if (base->Kind == tkInt) {
    // A plain integer type gets a range that leads to the right answer below: a signed one starts
    // at -1 and is refused, an unsigned one of 1 byte fits exactly, and a 2-byte one ends at 65535
    // and is refused.
    lo = base->Signed ? -1 : 0;
    hi = base->Size == 1 ? 255 : 65535;
  }
  if (lo < 0 || hi > 255) FailAt(msg::SetTooLarge, at.Row, at.Col);
  TType* t = A.NewType(tkSet);
  t->Elem = base;
  // Ordinals up to 63 fit the 64 bits of 8 bytes; from 64 on the set takes 32 bytes, which is 256
  // bits.
  t->Size = hi >= 64 ? 32 : 8;
  return t;
}

// The type of an untyped set constant: a set of its elements' type.
TType* TCompiler::SetTypeOf(TBracket* br, const TToken& at) {
  // The first element alone decides the type. Integers count as Byte, because a set over the full
  // Integer type would be refused by SetOf.
  TType* elem = br->Items.empty() ? nullptr : br->Items[0].first->Type;
  if (!elem) return L.EmptySet;
  if (elem->Kind == tkInt) elem = L.Byte;
  if (!elem->IsOrdinal()) FailAt(msg::OrdinalTypeExpected, at.Row, at.Col);
  return SetOf(elem, at);
}

void TCompiler::ParseVarSection() {
  while (Tok().Kind == tIdent && !IsReserved(Tok().Upper)) {
    std::vector<TToken> names;
    do {
      names.push_back(Tok());
      ExpectIdent();
    } while (Accept(tComma));
    Expect(tColon, ":");
    // The type is parsed once and shared, so in "a, b: array of Integer" both variables have the
    // very same type object.
    TType* t = ParseType();
    TExpr* init = nullptr;
    if (Accept(tEq)) {
      init = Coerce(ParseExpr(), t, names[0]);
      if (!init->IsConst()) Fail(msg::ConstantExpressionExpected);
    }
    for (const TToken& n : names) {
      TSymbol sym;
      sym.Kind = skVar;
      sym.Type = t;
      sym.Level = FScope->Level;
      sym.Slot = AllocSlot(t, FScope);
      // An initial value applies to each name of the list, so "a, b: Integer = 5" starts both at
      // 5.
      if (init) {
        TFrame dummy{nullptr, nullptr, nullptr};
        TValue v = init->Eval(dummy);
        if (FScope->Level == 0) FProg->GlobalInit[size_t(sym.Slot)] = v;
        else FScope->Routine->SlotInit[size_t(sym.Slot)] = v;
      }
      Declare(FScope, n.Text, sym, n.Row, n.Col);
    }
    Expect(tSemi, ";");
  }
}

void TCompiler::ParseTypeSection() {
  while (Tok().Kind == tIdent && !IsReserved(Tok().Upper)) {
    TToken at = Tok();
    QString name = ExpectIdent();
    Expect(tEq, "=");
    TType* t = ParseType();
    // A type keeps the first name it is given: after TB = TA both names mean one type, still
    // called TA. Integer types are left unnamed here.
    if (t->Name.isEmpty() && t->Kind != tkInt) t->Name = name;
    TSymbol sym;
    sym.Kind = skType;
    sym.Type = t;
    Declare(FScope, name, sym, at.Row, at.Col);
    Expect(tSemi, ";");
  }
}

// Expects the name in upper case and gives null for an unknown name as well as for one that is not
// a type, leaving the error to the caller.
TType* TCompiler::NamedType(const QString& upper) const {
  const TSymbol* s = FScope->Find(upper);
  return s && s->Kind == skType ? s->Type : nullptr;
}

// Makes a new type object on each call, so two equal-looking arrays are different pointers;
// SameParams has to compare them by name for that reason.
TType* TCompiler::ArrayOf(TType* elem) {
  TType* t = A.NewType(tkArray);
  t->Elem = elem;
  t->Dynamic = true;
  return t;
}

TType* TCompiler::ParseType() {
  TNestGuard guard(*this);
  TToken at = Tok();
  if (AcceptKw("ARRAY")) {
    if (Accept(tLBrack)) {
      std::vector<std::pair<int64_t, int64_t>> dims;
      do {
        TExpr* lo = ParseSimpleExpr();
        int64_t l, h;
        if (Accept(tDotDot)) {
          l = ConstInt(lo, at);
          h = ConstInt(ParseSimpleExpr(), at);
        } else if (lo->Type->Kind == tkEnum || lo->Type->Kind == tkBool) {
          // array[TEnum] of ...
          l = lo->Type->Kind == tkBool ? 0 : lo->Type->Low;
          h = lo->Type->Kind == tkBool ? 1 : lo->Type->High;
        } else {
          FailAt(msg::DotDotExpected, at.Row, at.Col);
        }
        // The limit concerns the distance between the bounds, not the bounds themselves.
        if (h < l || h - l > 100000000) FailAt(msg::InvalidArrayBounds, at.Row, at.Col);
        dims.push_back({l, h});
      } while (Accept(tComma));
      Expect(tRBrack, "]");
      ExpectKw("OF");
      TType* elem = ParseType();
      // Built from the last dimension inward out: array[1..2, 1..3] of T becomes an array 1..2
      // whose elements are arrays 1..3 of T.
      for (auto it = dims.rbegin(); it != dims.rend(); ++it) {
        TType* t = A.NewType(tkArray);
        t->Elem = elem;
        t->Dynamic = false;
        t->Low = it->first;
        t->High = it->second;
        elem = t;
      }
      return elem;
    }
    ExpectKw("OF");
    if (AcceptKw("CONST")) return L.VariantArray;
    return ArrayOf(ParseType());
  }
  if (AcceptKw("RECORD")) {
    TType* t = A.NewType(tkRecord);
    while (!IsKw("END")) {
      std::vector<TToken> names;
      do {
        names.push_back(Tok());
        ExpectIdent();
      } while (Accept(tComma));
      Expect(tColon, ":");
      TType* ft = ParseType();
      for (const TToken& n : names) {
        if (t->FieldIndex(n.Text) >= 0) FailAt(msg::DuplicateField.arg(n.Text), n.Row, n.Col);
        t->Fields.push_back({n.Text, ft});
      }
      if (!Accept(tSemi)) break;
    }
    ExpectKw("END");
    return t;
  }
  if (AcceptKw("SET")) {
    ExpectKw("OF");
    return SetOf(ParseType(), at);
  }
  if (Accept(tLParen)) {
    TType* t = A.NewType(tkEnum);
    t->Size = 4;
    // Low and high are collected along the way because explicit values need not ascend. In (a = 1,
    // b = 5, c) the name c gets 6, and the bounds are 1 and 6.
    int64_t next = 0, low = INT64_MAX, high = INT64_MIN;
    bool explicitValues = false;
    std::vector<int64_t> values;
    do {
      TToken n = Tok();
      QString name = ExpectIdent();
      // (a = 1, b = 5, c): a name without a value follows the one before it.
      if (Accept(tEq)) {
        TToken vt = Tok();
        TExpr* v = ParseExpr();
        // A value may mention an earlier name of the same enumeration, which has the type still
        // being built; it is read as a number here.
        if (v->Type->Kind == tkEnum && v->Type == t) v = Retype(v, L.Int64);
        next = ConstInt(v, vt);
        explicitValues = true;
      }
      t->EnumNames.append(name);
      values.push_back(next);
      low = std::min(low, next);
      high = std::max(high, next);
      TSymbol sym;
      sym.Kind = skConst;
      sym.Type = t;
      sym.Value = TValue::Int(next++, vtInteger);
      // Each name is declared at once in the surrounding scope, not inside the type, so later
      // values in the list can use it and it may clash with other names there.
      Declare(FScope, name, sym, n.Row, n.Col);
    } while (Accept(tComma));
    Expect(tRParen, ")");
    // The list is stored only when some value was written out. Otherwise a name's value is its
    // position.
    if (explicitValues) t->EnumValues = std::move(values);
    t->Low = low;
    t->High = high;
    return t;
  }
  if (AcceptKw("PROCEDURE") || AcceptKw("FUNCTION")) {
    // A routine type, for event handlers; parameters are checked when a routine is assigned.
    TRoutine* dummy = A.NewRoutine();
    if (Tok().Kind == tLParen) ParseParams(dummy);
    if (Accept(tColon)) ParseType();
    if (AcceptKw("OF")) ExpectKw("OBJECT");
    return L.Routine;
  }
  if (Tok().Kind == tIdent) {
    if (TType* t = NamedType(Tok().Upper)) {
      // A subrange of an enumeration or of chars starts with a name too: check for "..".
      if (!(FPos + 1 < FToks.size() && FToks[FPos + 1].Kind == tDotDot)) {
        Next();
        // The length in String[20] is read and dropped; the result is the ordinary string type.
        if (t->Kind == tkString && Accept(tLBrack)) {  // String[20]
          ParseExpr();
          Expect(tRBrack, "]");
        }
        return t;
      }
    } else if (FLenientTypes && !(FPos + 1 < FToks.size() && FToks[FPos + 1].Kind == tDotDot)) {
      // In lenient mode an unknown type name stands for Variant instead of being an error. A name
      // followed by ".." is left for the subrange code below.
      Next();
      return L.Variant;
    }
  }
  // A subrange: lo..hi of constants.
  TExpr* lo = ParseSimpleExpr();
  if (!Accept(tDotDot)) FailAt(msg::TypeExpected, at.Row, at.Col);
  TExpr* hi = ParseSimpleExpr();
  if (!lo->IsConst() || !hi->IsConst()) FailAt(msg::ConstantExpressionExpected, at.Row, at.Col);
  // A subrange of characters or of an enumeration is represented by the base type itself; only
  // integer subranges get a type with their own bounds.
  if (lo->Type->Kind == tkChar || lo->Type->Kind == tkEnum) return lo->Type;
  int64_t l = ConstInt(lo, at), h = ConstInt(hi, at);
  TType* t = A.NewType(tkInt);
  *t = *L.Integer;
  t->Name.clear();
  t->Low = l;
  t->High = h;
  // The new type starts as a copy of Integer and takes the smallest storage that holds both
  // bounds, unsigned first: 0..200 becomes a Byte, -5..5 a ShortInt, 0..1000 a Word, and
  // -1000..1000 keeps Integer's sign and subtype at 4 bytes.
  if (l >= 0 && h <= 255) {
    t->Size = 1;
    t->Signed = false;
    t->Sub = vtByte;
  } else if (l >= -128 && h <= 127) {
    t->Size = 1;
    t->Signed = true;
    t->Sub = vtShortInt;
  } else if (l >= 0 && h <= 65535) {
    t->Size = 2;
    t->Signed = false;
    t->Sub = vtWord;
  } else if (l >= INT32_MIN && h <= INT32_MAX) {
    t->Size = 4;
  } else {
    t->Size = 8;
    t->Sub = vtInt64;
  }
  return t;
}

void TCompiler::ParseParams(TRoutine* r) {
  if (!Accept(tLParen)) return;
  if (Accept(tRParen)) return;
  do {
    TParamMode mode = pmValue;
    if (AcceptKw("VAR")) mode = pmVar;
    else if (AcceptKw("CONST")) mode = pmConst;
    else if (IsKw("OUT") && FPos + 1 < FToks.size() && FToks[FPos + 1].Kind == tIdent) {
      // OUT is a mode only when a name follows it. In "(out: Integer)" a colon follows, so it is
      // the parameter's own name.
      Next();
      mode = pmOut;
    }
    std::vector<QString> names;
    do names.push_back(ExpectIdent());
    while (Accept(tComma));
    TType* t = L.Variant;  // an untyped parameter takes anything
    if (Accept(tColon)) {
      // An array without a bracket is an open array parameter. With a bracket it has fixed bounds
      // and goes to ParseType like other types.
      if (IsKw("ARRAY") && !(FPos + 1 < FToks.size() && FToks[FPos + 1].Kind == tLBrack)) {
        Next();
        if (AcceptKw("OF")) {
          if (AcceptKw("CONST")) t = L.VariantArray;
          else {
            t = ArrayOf(ParseType());
            t->Open = true;
          }
        } else {
          t = L.VariantArray;  // a bare "array": any array of values
        }
      } else {
        t = ParseType();
      }
    }
    TExpr* def = nullptr;
    if (Accept(tEq)) {
      TToken at = Tok();
      def = Coerce(ParseExpr(), t, at);
      if (!def->IsConst()) FailAt(msg::ConstantExpressionExpected, at.Row, at.Col);
    }
    // Names listed together share the type, the mode and the default, and are added in the order
    // written, which later gives their slots.
    for (const QString& n : names) r->Params.push_back({n, t, mode, def});
  } while (Accept(tSemi) && Tok().Kind != tRParen);
  Expect(tRParen, ")");
}

TRoutine* TCompiler::ParseHeading(bool& isFunction, QString& name, int& row, int& col) {
  // Must be read before the keyword is skipped; the position is taken afterwards, so that errors
  // point at the name.
  isFunction = IsKw("FUNCTION");
  Next();
  row = Tok().Row;
  col = Tok().Col;
  name = ExpectIdent();
  while (Accept(tDot)) name = ExpectIdent();  // TForm1.Method: the method name
  TRoutine* r = A.NewRoutine();
  r->Name = name;
  r->Row = row;
  r->Col = col;
  ParseParams(r);
  if (Accept(tColon)) {
    TType* t = ParseType();
    r->Result = t;  // a procedure with a result type is a function
  } else if (isFunction) {
    r->Result = L.Variant;  // a function without one returns a Variant
  }
  return r;
}

// Parses a heading that stands in a text of its own, resolving its types in the given scope. The
// tokens are replaced and not restored, and the frame is not laid out here.
TRoutine* TCompiler::CompileHeading(const QString& text, TScope* scope) {
  TScope* saved = FScope;
  FScope = scope;
  Load(text);
  bool isFunction;
  QString name;
  int row, col;
  TRoutine* r = ParseHeading(isFunction, name, row, col);
  Accept(tSemi);
  FScope = saved;
  return r;
}

// Fixes the order of the frame: parameters from slot 0, then the result, then locals as AllocSlot
// adds them. With two parameters and a result, these are 0, 1 and 2, and the first local gets 3.
// It empties the lists first, so it has to run before any local is allocated.
void TCompiler::FinishRoutineLayout(TRoutine* r) {
  r->FrameSize = 0;
  r->SlotInit.clear();
  r->SlotTypes.clear();
  r->CloneSlots.clear();
  // The two flags differ in the parameters: LocalsRaw speaks for the result and the locals only,
  // while a parameter that is not raw clears just AllRaw.
  r->AllRaw = r->LocalsRaw = !r->Result || r->Result->IsRaw();
  r->BoxParams.clear();
  for (const TParam& p : r->Params) {
    if (!p.Type->IsRaw()) {
      r->AllRaw = false;
      r->BoxParams.push_back(r->FrameSize);
    }
    r->SlotInit.push_back(TValue());
    r->SlotTypes.push_back(p.Type);
    ++r->FrameSize;
  }
  if (r->Result) {
    r->ResultSlot = r->FrameSize++;
    r->SlotInit.push_back(DefaultValue(r->Result));
    r->SlotTypes.push_back(r->Result);
    if (r->Result->Kind == tkRecord || (r->Result->Kind == tkArray && !r->Result->Dynamic))
      r->CloneSlots.push_back(r->ResultSlot);
  }
}

// Two headings with the same parameter types declare the same routine.
static bool SameParams(const TRoutine* a, const TRoutine* b) {
  if (a->Params.size() != b->Params.size()) return false;
  for (size_t i = 0; i < a->Params.size(); ++i) {
    const TParam &x = a->Params[i], &y = b->Params[i];
    if (x.Mode != y.Mode) return false;
    // Types written out in each heading, such as "array of Integer", are separate objects, so
    // equal kind and type name count as the same type.
    if (x.Type != y.Type && (x.Type->Kind != y.Type->Kind || TypeName(x.Type) != TypeName(y.Type))) return false;
  }
  return true;
}

void TCompiler::ParseRoutine() {
  bool isFunction;
  QString name;
  int row, col;
  TRoutine* r = ParseHeading(isFunction, name, row, col);
  Expect(tSemi, ";");
  bool forward = false, overload = false;
  while (true) {
    // Directives may follow in any order, each with its semicolon. The calling-convention words
    // are accepted and have no effect.
    if (AcceptKw("FORWARD")) forward = true;
    else if (AcceptKw("OVERLOAD")) overload = true;
    else if (AcceptKw("STDCALL") || AcceptKw("REGISTER") || AcceptKw("INLINE")) {
    } else break;
    Expect(tSemi, ";");
  }
  QString upper = name.toUpper();
  auto it = FScope->Names.find(upper);
  if (it != FScope->Names.end()) {
    if (it->Kind != skRoutine) FailAt(msg::IdentifierRedeclared.arg(name), row, col);
    TRoutine* head = it->Routine;
    bool chained = overload || head->Overload;
    // The forward heading this one completes: under overloads, the one with the same parameters.
    TRoutine* fwd = nullptr;
    for (TRoutine* c = head; c && !forward; c = c->NextOverload)
      if (c->Forward && !c->Defined && (!chained || SameParams(c, r))) {
        fwd = c;
        break;
      }
    if (fwd) {
      // The body of a routine without overloads may leave out its parameters. If it repeats them,
      // their number has to match the forward heading.
      if (!chained && !r->Params.empty() && r->Params.size() != fwd->Params.size())
        FailAt(msg::DeclarationDiffers.arg(name), row, col);
      // The body goes into the routine made for the forward heading, since calls compiled in
      // between already point to it. Its parameter names are therefore the ones the body sees.
      r = fwd;
    } else if (chained) {
      TRoutine* last = head;
      for (TRoutine* c = head; c; c = c->NextOverload) {
        if (SameParams(c, r)) FailAt(msg::IdentifierRedeclared.arg(name), row, col);
        last = c;
      }
      r->Overload = true;
      r->Level = FScope->Level + 1;
      FinishRoutineLayout(r);
      // The scope holds only the first routine of the name; further overloads hang on its chain in
      // the order they were declared.
      last->NextOverload = r;
      if (FScope->Level == 0) FProg->ScriptRoutines.push_back(r);
    } else {
      FailAt(msg::IdentifierRedeclared.arg(name), row, col);
    }
  } else {
    r->Overload = overload;
    r->Level = FScope->Level + 1;
    FinishRoutineLayout(r);
    TSymbol sym;
    sym.Kind = skRoutine;
    sym.Routine = r;
    // Declared before the body is parsed, so that the routine can call itself.
    Declare(FScope, name, sym, row, col);
    if (FScope->Level == 0) FProg->ScriptRoutines.push_back(r);
  }
  if (forward) {
    r->Forward = true;
    return;
  }
  r->Defined = true;
  TScope scope;
  scope.Parent = FScope;
  scope.Level = r->Level;
  scope.Routine = r;
  for (size_t i = 0; i < r->Params.size(); ++i) {
    TSymbol sym;
    sym.Kind = skVar;
    sym.Type = r->Params[i].Type;
    sym.Level = r->Level;
    // Relies on FinishRoutineLayout giving the parameters the first slots in order.
    sym.Slot = int(i);
    scope.Names.insert(r->Params[i].Name.toUpper(), sym);
  }
  if (r->Result) {
    TSymbol sym;
    sym.Kind = skVar;
    sym.Type = r->Result;
    sym.Level = r->Level;
    sym.Slot = r->ResultSlot;
    scope.Names.insert(QStringLiteral("RESULT"), sym);
  }
  TScope* saved = FScope;
  int savedLoops = FLoopDepth;
  // A Break or Continue in the body needs a loop of this same routine, so the count starts again
  // at 0 and is put back afterwards.
  FLoopDepth = 0;
  FScope = &scope;
  // Routines nested here find this scope as their parent and get a level one higher, which is how
  // they reach this routine's variables.
  ParseDeclarations(true);
  if (!IsKw("BEGIN")) Fail(msg::BeginExpected.arg(TokDesc(Tok())));
  // A body of one statement runs it directly; the statement marks its own errors.
  TBlock* body = ParseCompound();
  r->Body = body->S.size() == 1 ? body->S[0] : body;
  Expect(tSemi, ";");
  FScope = saved;
  FLoopDepth = savedLoops;
}

// ---- statements ----

TBlock* TCompiler::ParseCompound() {
  ExpectKw("BEGIN");
  auto* b = static_cast<TBlock*>(ParseStatementList("END"));
  ExpectKw("END");
  return b;
}

// Stops in front of the closing word without consuming it, so the caller can see which of the two
// it was. The last statement needs no semicolon, and empty statements are not added.
TStmt* TCompiler::ParseStatementList(const char* end1, const char* end2) {
  TBlock* b = Node<TBlock>(Tok());
  while (true) {
    if (IsKw(end1) || (end2 && IsKw(end2))) break;
    if (Tok().Kind == tEof) Fail(msg::ExpectedButEof.arg(QLatin1String(end1)));
    if (TStmt* s = ParseStatement()) b->S.push_back(s);
    if (IsKw(end1) || (end2 && IsKw(end2))) break;
    Expect(tSemi, ";");
  }
  return b;
}

// Returns null for an empty statement and leaves the token where it is, so callers that store the
// result must allow for null.
TStmt* TCompiler::ParseStatement() {
  TNestGuard guard(*this);
  if (Tok().Kind == tSemi) return nullptr;
  if (Tok().Kind == tIdent) {
    const QString& u = Tok().Upper;
    if (u == u"BEGIN") return ParseCompound();
    if (u == u"IF") return ParseIf();
    if (u == u"WHILE") return ParseWhile();
    if (u == u"REPEAT") return ParseRepeat();
    if (u == u"FOR") return ParseFor();
    if (u == u"CASE") return ParseCase();
    if (u == u"TRY") return ParseTry();
    if (u == u"WITH") return ParseWith();
    if (u == u"RAISE") return ParseRaise();
    // A closing word here means that the statement is empty, as in "begin end" or a semicolon
    // right before END. The word belongs to the caller.
    if (u == u"END" || u == u"UNTIL" || u == u"EXCEPT" || u == u"FINALLY" || u == u"ELSE") return nullptr;
  }
  return ParseSimple();
}

TStmt* TCompiler::ParseIf() {
  TToken at = Next();
  auto* s = Node<TIf>(at);
  s->C = Coerce(ParseExpr(), L.Boolean, at);
  ExpectKw("THEN");
  s->Then = ParseStatement();
  // An inner IF parsed as the THEN part takes a following ELSE first, so ELSE belongs to the
  // nearest IF.
  if (AcceptKw("ELSE")) s->Else = ParseStatement();
  return s;
}

TStmt* TCompiler::ParseWhile() {
  TToken at = Next();
  auto* s = Node<TWhile>(at);
  s->C = Coerce(ParseExpr(), L.Boolean, at);
  s->Body = ParseLoopBody();
  return s;
}

TStmt* TCompiler::ParseLoopBody() {
  ExpectKw("DO");
  // Only the body counts as inside the loop; the condition or bounds have been parsed by the
  // caller already.
  ++FLoopDepth;
  TStmt* body = ParseStatement();
  --FLoopDepth;
  return body;
}

TStmt* TCompiler::ParseRepeat() {
  TToken at = Next();
  auto* s = Node<TRepeat>(at);
  ++FLoopDepth;
  s->Body = ParseStatementList("UNTIL");
  --FLoopDepth;
  ExpectKw("UNTIL");
  s->C = Coerce(ParseExpr(), L.Boolean, at);
  return s;
}

TStmt* TCompiler::ParseFor() {
  TToken at = Next();
  TToken vt = Tok();
  TLValue* v = AsLValue(ParseDesignator(), vt);
  if (!v->Type->IsOrdinal()) FailAt(msg::OrdinalLoopVariable, vt.Row, vt.Col);
  Expect(tAssign, ":=");
  auto* s = Node<TForInt>(at);
  s->V = v;
  // True when the loop variable is a plain variable, be it local, global or of an enclosing
  // routine. A field or an array element depends on other values that the body could change.
  s->Stable =
      dynamic_cast<TVar<TLocalSlot>*>(v) || dynamic_cast<TVar<TGlobalSlot>*>(v) || dynamic_cast<TVar<TOuterSlot>*>(v);
  s->From = Coerce(ParseExpr(), v->Type, at);
  if (AcceptKw("DOWNTO")) s->Down = true;
  else ExpectKw("TO");
  s->To = Coerce(ParseExpr(), v->Type, at);
  s->Body = ParseLoopBody();
  return s;
}

TStmt* TCompiler::ParseCase() {
  TToken at = Next();
  auto* s = Node<TCase>(at);
  s->Sel = ParseExpr();
  TType* st = s->Sel->Type;
  if (st->Kind == tkVariant) {
    // A Variant selector is compared as text, so its labels are converted to strings as well.
    s->Sel = Coerce(s->Sel, L.String, at);
    st = L.String;
  }
  if (st->Kind == tkString) s->Strings = true;
  else if (!st->IsOrdinal()) FailAt(msg::OrdinalTypeRequired, at.Row, at.Col);
  ExpectKw("OF");
  TFrame dummy{nullptr, nullptr, nullptr};
  while (!IsKw("END") && !IsKw("ELSE") && !IsKw("OTHERWISE")) {
    TCaseBranch br;
    do {
      TToken lt = Tok();
      TExpr* lo = Coerce(ParseExpr(), st, lt);
      // A single label is stored as a range that starts and ends with the same value, so each
      // label has one form.
      TExpr* hi = lo;
      if (Accept(tDotDot)) hi = Coerce(ParseExpr(), st, lt);
      if (!lo->IsConst() || !hi->IsConst()) FailAt(msg::ConstantExpressionExpected, lt.Row, lt.Col);
      br.Labels.push_back({lo->Eval(dummy), hi->Eval(dummy)});
    } while (Accept(tComma));
    Expect(tColon, ":");
    br.Body = ParseStatement();
    s->Branches.push_back(std::move(br));
    // The semicolon after the last branch is optional, and the loop condition then sees END or
    // ELSE.
    if (!Accept(tSemi)) break;
  }
  if (AcceptKw("ELSE") || AcceptKw("OTHERWISE")) s->Else = ParseStatementList("END");
  ExpectKw("END");
  return s;
}

TStmt* TCompiler::ParseTry() {
  TToken at = Next();
  // Which of the two forms this is becomes known only at the word that ends the body, so the body
  // is parsed before a node is chosen.
  TStmt* body = ParseStatementList("EXCEPT", "FINALLY");
  if (AcceptKw("FINALLY")) {
    auto* s = Node<TTryFinally>(at);
    s->Body = body;
    s->Finally = ParseStatementList("END");
    ExpectKw("END");
    return s;
  }
  ExpectKw("EXCEPT");
  auto* s = Node<TTryExcept>(at);
  s->Body = body;
  if (IsKw("ON")) {
    while (AcceptKw("ON")) {
      THandler h;
      TToken nt = Tok();
      QString first = ExpectIdent();
      QString className = first;
      TScope scope;
      scope.Parent = FScope;
      scope.Level = FScope->Level;
      scope.Routine = FScope->Routine;
      TToken ct = nt;
      // "on E: EError do" and "on EError do" both start with a name, and only the colon shows that
      // the first one was a variable.
      bool named = Accept(tColon);
      if (named) {
        ct = Tok();
        className = ExpectIdent();
      }
      TType* ct_type = NamedType(className.toUpper());
      if (!ct_type || ct_type->Kind != tkClass) FailAt(msg::ExceptionClassExpected.arg(className), ct.Row, ct.Col);
      h.Class = ct_type->Class;
      TScope* saved = FScope;
      if (named) {
        TSymbol sym;
        sym.Kind = skVar;
        sym.Type = ct_type;
        sym.Level = FScope->Level;
        // The variable lives in the frame of the surrounding routine, or among the globals, while
        // its name is visible in this handler only.
        sym.Slot = AllocSlot(ct_type, FScope);
        scope.Names.insert(first.toUpper(), sym);
        FScope = &scope;
        h.Var = AsLValue(MakeVar(sym, nt), nt);
      }
      ExpectKw("DO");
      h.Body = ParseStatement();
      FScope = saved;
      s->Handlers.push_back(h);
      if (!Accept(tSemi)) break;
    }
    if (AcceptKw("ELSE")) s->Else = ParseStatementList("END");
  } else {
    // Without ON, the whole list is kept in the same place as the ELSE part that follows typed
    // handlers.
    s->Else = ParseStatementList("END");
  }
  ExpectKw("END");
  return s;
}

TStmt* TCompiler::ParseWith() {
  TToken at = Next();
  std::vector<std::unique_ptr<TScope>> scopes;
  TScope* saved = FScope;
  do {
    TToken et = Tok();
    TExpr* e = ParseDesignator();
    auto scope = std::make_unique<TScope>();
    // Each scope has the one before it as parent, so in "with a, b do" the expression b may use
    // members of a, and b's names are found first in the body.
    scope->Parent = FScope;
    // Level and routine are copied because this is not a new frame: slots allocated inside the
    // body still belong to the surrounding routine.
    scope->Level = FScope->Level;
    scope->Routine = FScope->Routine;
    if (e->Type->Kind == tkRecord) {
      TLValue* base = AsLValue(e, et);
      for (size_t i = 0; i < e->Type->Fields.size(); ++i) {
        TSymbol sym;
        sym.Kind = skField;
        sym.Type = e->Type->Fields[i].Type;
        sym.WithBase = base;
        sym.FieldIndex = int(i);
        scope->Names.insert(e->Type->Fields[i].Name.toUpper(), sym);
      }
    } else if (e->Type->Kind == tkClass && e->Type->Class && e->Type->Class->IsHost) {
      // Members of a host object are entered by name, with -1 in place of a field index since they
      // have no position in a record.
      for (const QString& name : HostMemberNames(e)) {
        TSymbol sym;
        sym.Kind = skField;
        sym.Type = e->Type;
        sym.WithObject = e;
        sym.FieldIndex = -1;
        scope->Names.insert(name, sym);
      }
    } else if (e->Type->Kind == tkClass) {
      TLValue* base = AsLValue(e, et);
      for (const char* m : {"MESSAGE", "CLASSNAME", "FREE"}) {
        TSymbol sym;
        sym.Kind = skField;
        sym.Type = e->Type;
        sym.WithBase = base;
        sym.FieldIndex = -1;
        scope->Names.insert(QLatin1String(m), sym);
      }
    } else {
      FailAt(msg::RecordOrObjectExpected, et.Row, et.Col);
    }
    FScope = scope.get();
    scopes.push_back(std::move(scope));
  } while (Accept(tComma));
  ExpectKw("DO");
  TStmt* body = ParseStatement();
  FScope = saved;
  // The scopes only served name resolution; the nodes keep what they need.
  return body ? body : Node<TBlock>(at);
}

TStmt* TCompiler::ParseRaise() {
  TToken at = Next();
  auto* s = Node<TRaise>(at);
  // A bare RAISE is recognised by what follows it, a semicolon or a word that closes the
  // surrounding statement, and then E is left unset.
  if (Tok().Kind != tSemi && !IsKw("END") && !IsKw("ELSE") && !IsKw("EXCEPT") && !IsKw("FINALLY") && !IsKw("UNTIL")) {
    TExpr* e = ParseExpr();
    if (e->Type->Kind != tkClass) FailAt(msg::ExceptionObjectExpected, at.Row, at.Col);
    s->E = e;
  }
  return s;
}

TStmt* TCompiler::ParseSimple() {
  TToken at = Tok();
  if (at.Kind == tIdent) {
    const TSymbol* sym = FScope->Find(at.Upper);
    // The name is looked up in the scope instead of being matched as text, so it counts as
    // built-in only where the lookup really finds the built-in.
    if (sym && sym->Kind == skSpecial) {
      switch (sym->Special) {
        case spWrite:
        case spWriteLn:
        case spReadLn:
        case spInc:
        case spDec:
        case spSetLength:
        case spExit:
        case spBreak:
        case spContinue:
        case spInclude:
        case spExclude:
        case spDelete:
        case spInsert:
        case spFreeAndNil:
        case spStr:
        case spVal: Next(); return ParseSpecialStmt(sym->Special, at);
        default: break;
      }
    }
    // Assignment to the function's own name sets its result.
    if (sym && sym->Kind == skRoutine && FPos + 1 < FToks.size() && FToks[FPos + 1].Kind == tAssign) {
      // Walks outward so that a nested routine can also set the result of an enclosing function.
      // Without this, the name followed by := would be taken as a call.
      for (TScope* s = FScope; s; s = s->Parent) {
        bool own = false;
        // The symbol holds the first overload only, so the chain is searched for the routine being
        // compiled.
        for (TRoutine* c = sym->Routine; c; c = c->NextOverload) own = own || c == s->Routine;
        if (own && s->Routine->Result) {
          Next();
          Next();
          TSymbol res;
          res.Kind = skVar;
          res.Type = s->Routine->Result;
          res.Level = s->Routine->Level;
          res.Slot = s->Routine->ResultSlot;
          TLValue* lhs = AsLValue(MakeVar(res, at), at);
          return MakeAssign(lhs, ParseExpr(), at);
        }
      }
    }
  }
  TExpr* e = ParseDesignator();
  if (Accept(tAssign)) {
    TLValue* lhs = AsLValue(e, at);
    TToken rt = Tok();
    return MakeAssign(lhs, ParseExpr(), rt);
  }
  // An expression can stand alone only if it is one of these calls; a lone variable or a sum is
  // refused.
  if (!dynamic_cast<TCall*>(e) && !dynamic_cast<TNativeCallExpr*>(e) && !dynamic_cast<TSideEffect*>(e) &&
      !dynamic_cast<THostMethodCall*>(e) && !dynamic_cast<THostNumberCall*>(e))
    FailAt(msg::StatementExpected, at.Row, at.Col);
  auto* s = Node<TExprStmt>(at);
  s->E = e;
  return s;
}

// True only for two plain variables of the same storage kind and slot; a variable of an enclosing
// routine must also lie at the same depth. Fields and elements give false, which merely keeps
// MakeAssign from using its append form.
static bool SameVariable(TExpr* a, TExpr* b) {
  if (auto* x = dynamic_cast<TVar<TLocalSlot>*>(a))
    if (auto* y = dynamic_cast<TVar<TLocalSlot>*>(b)) return x->W.Slot == y->W.Slot;
  if (auto* x = dynamic_cast<TVar<TGlobalSlot>*>(a))
    if (auto* y = dynamic_cast<TVar<TGlobalSlot>*>(b)) return x->W.Slot == y->W.Slot;
  if (auto* x = dynamic_cast<TVar<TOuterSlot>*>(a))
    if (auto* y = dynamic_cast<TVar<TOuterSlot>*>(b)) return x->W.Slot == y->W.Slot && x->W.Depth == y->W.Depth;
  return false;
}

TStmt* TCompiler::MakeAssign(TLValue* lhs, TExpr* rhs, const TToken& at) {
  TType* t = lhs->Type;
  // A host event takes @Proc, a procedure's name or nil / 0; the event checks the value.
  if (dynamic_cast<THostEvent*>(lhs)) {
    auto* s = Node<TAssignValue>(at);
    s->L = lhs;
    s->R = rhs;
    return s;
  }
  // Done before the conversion, while the right side is still the expression as parsed.
  if (t->Kind == tkArray) NoteWrite(rhs, true);
  rhs = Coerce(rhs, t, at);
  const int local = lhs->Shape.Kind == TShape::shLocal ? lhs->Shape.Slot : -1;  // a local of this routine
  // This form gets the first chance for a local variable; null means that it does not apply and
  // the type decides below.
  if (local >= 0)
    if (TStmt* s = AccumulateForm(local, rhs, t, at)) return s;
  switch (t->Kind) {
    case tkInt:
    case tkChar:
    case tkEnum:
    case tkSet: {
      // A wide set does not fit a 64-bit integer, so it is assigned as a full value.
      if (t->IsWideSet()) {
        auto* s = Node<TAssignValue>(at);
        s->L = lhs;
        s->R = rhs;
        return s;
      }
      if (local >= 0) {
        auto* s = Node<TAssignLocalInt>(at);
        s->Slot = local;
        s->R = rhs;
        s->T = t;
        return s;
      }
      auto* s = Node<TAssignInt>(at);
      s->L = lhs;
      s->R = rhs;
      return s;
    }
    case tkBool: {
      auto* s = Node<TAssignBool>(at);
      s->L = lhs;
      s->R = rhs;
      return s;
    }
    case tkFloat: {
      if (local >= 0) {
        auto* s = Node<TAssignLocalFloat>(at);
        s->Slot = local;
        s->R = rhs;
        s->T = t;
        // Set for the two float types that hold less than a Double does, Single and Currency.
        s->Round = t->Sub == vtSingle || t->Sub == vtCurrency;
        return s;
      }
      auto* s = Node<TAssignFloat>(at);
      s->L = lhs;
      s->R = rhs;
      return s;
    }
    case tkString:
      // With s := s + a + b the first part is the target itself, so only the rest is appended: one
      // part directly, several as a new concatenation. The text already in s is then not built
      // again.
      if (auto* c = rhs->Shape.Kind == TShape::shConcat ? static_cast<TConcat*>(rhs) : nullptr;
          c && SameVariable(c->Parts[0], lhs)) {
        auto* s = Node<TAppendStr>(at);
        s->L = lhs;
        if (c->Parts.size() == 2) {
          s->E = c->Parts[1];
        } else {
          auto* rest = Node<TConcat>(at);
          rest->Type = L.String;
          rest->Parts.assign(c->Parts.begin() + 1, c->Parts.end());
          s->E = rest;
        }
        return s;
      }
      // Other string assignments are handled like values in general.
      [[fallthrough]];
    default: {
      bool clone = t->Kind == tkRecord || (t->Kind == tkArray && !t->Dynamic);
      TType* rt = rhs->Type;
      // The kind and subtype of the number are known from the expression's type, so they are fixed
      // in the node now and the Variant can be filled directly.
      if (local >= 0 && t->Kind == tkVariant && (rt->Kind == tkInt || rt->Kind == tkFloat || rt->Kind == tkBool)) {
        auto* s = Node<TAssignLocalVariantNumber>(at);
        s->Slot = local;
        s->R = rhs;
        s->K = rt->Kind == tkInt ? vkInt : rt->Kind == tkFloat ? vkFloat : vkBool;
        s->Sub = rt->Sub;
        return s;
      }
      // Records and fixed arrays are kept out of this shortcut, because its node has no Clone
      // flag. They use the general node below, which is told to copy them so that the two
      // variables stay independent.
      if (local >= 0 && !clone) {
        auto* s = Node<TAssignLocalValue>(at);
        s->Slot = local;
        s->R = rhs;
        return s;
      }
      auto* s = Node<TAssignValue>(at);
      s->L = lhs;
      s->R = rhs;
      s->Clone = t->Kind == tkRecord || (t->Kind == tkArray && !t->Dynamic);
      return s;
    }
  }
}

}  // namespace kelvat::pascal
