// Built-in routines the compiler expands itself, because they take types, var arguments of
// any type or Write's width suffixes: Write, ReadLn, Inc, SetLength, Length, High, Copy ...
#include "platform/pascal/Compiler.h"
#include "platform/pascal/CompilerNodes.h"

#include <QRandomGenerator>

namespace kelvat::pascal {

// Turns calls to built-in routines into tree nodes while parsing, and holds the run-time side of
// ReadLn, SetLength, Val and Random. ParseSpecialStmt and ParseSpecialExpr start just after the
// routine's name, check the argument types and return a node, a constant, or an equivalent
// assignment or operator. The Exec and Eval methods later run such nodes against a frame, reading
// arguments with EvalInt or EvalStr and writing results back with Store. Run time relies on what
// the parser checked: SetLength, for instance, keeps its lengths in an array of 8 because the
// parser accepts no more.
TFlow TReadLn::Exec(TFrame& f) {
  QString line;
  // Without a ReadLine hook the line stays empty, so string variables get an empty text and the
  // others go through the conversion of an empty text.
  if (f.RT->ReadLine) f.RT->ReadLine(line);
  // A single variable takes the whole line, blanks included. Several share it word by word: with
  // "3 4 5", ReadLn(a, b) stores 3 and 4 and drops the 5.
  QStringList words = Vars.size() > 1 ? line.split(u' ', Qt::SkipEmptyParts) : QStringList{line};
  for (size_t i = 0; i < Vars.size(); ++i) {
    // When the line has fewer words than there are variables, the remaining ones are given an
    // empty text instead of reading another line.
    QString w = int(i) < words.size() ? words[int(i)] : QString();
    if (Vars[i]->Type->Kind == tkString || Vars[i]->Type->Kind == tkVariant) Vars[i]->Store(f, TValue::Str(w));
    else {
      try {
        Vars[i]->Store(f, ConvertTo(TValue::Str(w.trimmed()), Vars[i]->Type));
      } catch (const Exception&) {
        // The exception goes on to the script unchanged; this node is handed to MarkError first,
        // while the failing statement is still known. Variables before this one have already been
        // stored.
        MarkError(f, this);
        throw;
      }
    }
  }
  return flNormal;
}

namespace {

// The array cur resized to n[0] elements, and each element to n[1] ... for more dimensions.
// Other references to an array that is shared (more than `held` of them) keep seeing it as it
// was.
TValue Resized(TFrame& f, const TNode* at, TValue cur, const TType* t, const int64_t* n, int dims, int held) {
  // A negative length counts as 0 and gives an empty array.
  int64_t len = std::max<int64_t>(n[0], 0);
  // The limit applies to one dimension at a time and is tested before anything is allocated for
  // it.
  if (len > 100000000) RaiseAt(f, at, Exception(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory")));
  TArrayBox* old = cur.K == vkArray ? cur.Arr() : nullptr;
  auto* box = new TArrayBox;
  TValue nv = TValue::Box(vkArray, box);
  TType* et = t->Elem;
  box->Raw = et->IsRaw();
  TValue d = DefaultValue(et);
  box->ElemKind = d.K;
  box->ElemSub = d.Sub;
  // The count includes the references the caller itself accounts for, so only one beyond `held`
  // means that somebody else still uses the array. At the top level these are the variable and the
  // copy just read, hence 2.
  bool shared = old && old->Refs > held;
  if (box->Raw) {
    // An unshared array gives up its storage, which leaves the old box empty, so the caller must
    // store the result over the variable. A shared one is copied.
    if (old && old->Raw) box->R = shared ? old->R : std::move(old->R);
    box->R.resize(size_t(len), d.K == vkFloat ? std::bit_cast<int64_t>(0.0) : 0);
  } else {
    if (old && !old->Raw) box->V = shared ? old->V : std::move(old->V);
    // Taken before the resize, so that the loop below fills only the new places: growing from 2 to
    // 5 elements gives have = 2 and sets indexes 2 to 4. When shrinking, the loop does nothing.
    size_t have = std::min(box->V.size(), size_t(len));
    box->V.resize(size_t(len));
    for (size_t i = have; i < size_t(len); ++i) box->V[i] = DefaultValue(et);
    // Old and new elements alike get the next length, so SetLength(a, 2, 3) ends with two rows of
    // 3. Each row is moved out of its place, which leaves one reference of its own, hence held =
    // 1. A row copied along with a shared outer array has a second reference in the old array and
    // is therefore copied too.
    if (dims > 1)
      for (size_t i = 0; i < size_t(len); ++i) box->V[i] = Resized(f, at, std::move(box->V[i]), et, n + 1, dims - 1, 1);
  }
  return nv;
}

}  // namespace

TFlow TSetLength::Exec(TFrame& f) {
  TType* t = L->Type;
  if (t->Kind == tkString) {
    // The new length is evaluated before the string is read, so a length expression that changes
    // the string is taken into account.
    int64_t n = std::max<int64_t>(N[0]->EvalInt(f), 0);
    QString s = L->EvalStr(f);
    // The length is capped to what an int can hold. Growing pads with blanks, so 'ab' set to 4
    // becomes 'ab' and two blanks; shrinking cuts the end off.
    s.resize(int(std::min<int64_t>(n, INT32_MAX)), QChar(u' '));
    L->Store(f, TValue::Str(s));
    return flNormal;
  }
  int64_t n[8];
  // Every length is evaluated before the array is read, because a length expression may itself
  // assign to the array. The parser keeps N within the 8 places here.
  for (size_t i = 0; i < N.size(); ++i) n[i] = N[i]->EvalInt(f);
  // The variable keeps its own reference while the copy here is read.
  L->Store(f, Resized(f, this, L->Eval(f), t, n, int(N.size()), 2));
  return flNormal;
}

namespace {

// The position (1-based) where the number in s stops being one, 0 when all of s is; value is
// set on success. Leading blanks are skipped; integers take a $ or 0x hexadecimal form.
int ScanNumber(const QString& s, const TType* t, TValue& value) {
  int n = int(s.size()), i = 0;
  // Reading past the end yields a zero character, which matches none of the tests below, so the
  // scan can look ahead without checking the length each time.
  auto at = [&](int k) -> char16_t { return k < n ? s[k].unicode() : u'\0'; };
  while (i < n && (at(i) == u' ' || at(i) == u'\t')) ++i;
  int start = i;
  bool neg = at(i) == u'-';
  if (at(i) == u'-' || at(i) == u'+') ++i;
  if (t->Kind == tkFloat) {
    int digits = 0;
    while (at(i) >= u'0' && at(i) <= u'9') ++i, ++digits;
    if (at(i) == u'.') {
      ++i;
      while (at(i) >= u'0' && at(i) <= u'9') ++i, ++digits;
    }
    // At least one digit is needed before or after the point: ".5" passes, while "." alone stops
    // at position 2.
    if (digits == 0) return i + 1;
    if (at(i) == u'e' || at(i) == u'E') {
      ++i;
      if (at(i) == u'-' || at(i) == u'+') ++i;
      // An exponent mark must be followed by a digit, so "1e" is rejected at position 3, just past
      // the e.
      if (!(at(i) >= u'0' && at(i) <= u'9')) return i + 1;
      while (at(i) >= u'0' && at(i) <= u'9') ++i;
    }
    // Anything left over is an error, trailing blanks included: "1.5 " reports position 4.
    if (i < n) return i + 1;
    value = TValue::Float(RoundFloatFor(t, s.mid(start).toDouble()), t->Sub);
    return 0;
  }
  int base = 10;
  // A bare x works as a prefix as well as $ and 0x. The sign has been consumed already, so it
  // stands before the prefix, as in -$10.
  if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
    base = 16;
    ++i;
  } else if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
    base = 16;
    i += 2;
  }
  // Size 8 is handled apart in these bounds because shifting a 64-bit one by 64 places is
  // undefined. For a signed type of size 1 they come out as -128 and 127.
  int64_t lo = t->Size == 8 ? INT64_MIN : t->Signed ? -(int64_t(1) << (t->Size * 8 - 1)) : 0;
  uint64_t hi = t->Size == 8 ? (t->Signed ? uint64_t(INT64_MAX) : UINT64_MAX)
                : t->Signed  ? (uint64_t(1) << (t->Size * 8 - 1)) - 1
                             : (uint64_t(1) << (t->Size * 8)) - 1;
  uint64_t v = 0;
  int first = i;
  for (; i < n; ++i) {
    char16_t c = at(i);
    int d = c >= u'0' && c <= u'9'                 ? c - u'0'
            : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
            : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
    if (d < 0) return i + 1;
    // Tests whether the next step would overflow 64 bits before doing it; afterwards the wrapped
    // value would look like a valid number.
    if (v > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) return i + 1;
    v = v * uint64_t(base) + uint64_t(d);
    // Hexadecimal fills the type's bits; decimal must fit its range.
    uint64_t limit = base == 16 ? (t->Size == 8 ? UINT64_MAX : (uint64_t(1) << (t->Size * 8)) - 1)
                     : neg      ? uint64_t(-(lo + 1)) + 1
                                : hi;
    // Checked after each digit, so the reported position is that of the first digit that makes the
    // number too large: "300" for a Byte passes 30 and fails at position 3. A negative number may
    // go one further than a positive one, 128 for a ShortInt, and the limit is computed from lo +
    // 1 because negating the smallest 64-bit value would overflow.
    if (v > limit) return i + 1;
  }
  // No digit was read: the text was empty, or held just blanks, a sign or a prefix. An empty text
  // reports position 1.
  if (i == first) return i + 1;
  // The negation is done on the unsigned value, where wrapping is defined, so the smallest 64-bit
  // number comes out right.
  int64_t r = neg ? int64_t(0 - v) : int64_t(v);
  value = TValue::Int(Truncate(t, r), t->Sub);
  return 0;
}

}  // namespace

// On failure the variable is reset to its type's default value instead of keeping its old one, and
// Code gets the position: Val('12a', v, c) leaves c = 3. Code is written last, with 0 for success.
TFlow TValStmt::Exec(TFrame& f) {
  const TType* t = V->Type;
  TValue value = DefaultValue(t);
  int code = ScanNumber(S->EvalStr(f), t, value);
  V->Store(f, code ? DefaultValue(t) : value);
  Code->StoreInt(f, code);
  return flNormal;
}

TValue TRandom::Eval(TFrame& f) {
  if (Range) {
    int64_t n = Range->EvalInt(f);
    // A range of n gives 0 to n - 1. Zero or a negative range gives 0 without asking the
    // generator, since the cast to unsigned would turn a negative one into a huge range.
    return TValue::Int(n <= 0 ? 0 : int64_t(QRandomGenerator::global()->bounded(quint64(n))));
  }
  return TValue::Float(QRandomGenerator::global()->generateDouble());
}

// The token `at` is the routine's name, used for the position of nodes and of errors that concern
// the whole call. Each case reads its own parentheses, since some routines may be written without
// them. A routine that has no case here ends in the error at the bottom.
TStmt* TCompiler::ParseSpecialStmt(TSpecial sp, const TToken& at) {
  switch (sp) {
    case spWrite:
    case spWriteLn: {
      auto* s = Node<TWrite>(at);
      s->NewLine = sp == spWriteLn;
      // WriteLn, WriteLn() and WriteLn(x) are all accepted; the first two leave the item list
      // empty.
      if (Accept(tLParen) && !Accept(tRParen)) {
        do {
          TWriteItem it;
          it.E = ParseExpr();
          if (it.E->Type->Kind == tkVoid) FailAt(msg::ExpressionHasNoValue, at.Row, at.Col);
          if (dynamic_cast<TBracket*>(it.E)) FailAt(msg::CannotWriteSet, at.Row, at.Col);
          // A colon after a value starts its width, and a second one its decimals: in x:8:2 the
          // width is 8 and the precision 2. Both are ordinary expressions, evaluated when the
          // statement runs.
          if (Accept(tColon)) {
            it.Width = Coerce(ParseExpr(), L.Int64, at);
            if (Accept(tColon)) it.Prec = Coerce(ParseExpr(), L.Int64, at);
          }
          s->Items.push_back(it);
        } while (Accept(tComma));
        Expect(tRParen, ")");
      }
      return s;
    }
    case spReadLn: {
      auto* s = Node<TReadLn>(at);
      if (Accept(tLParen) && !Accept(tRParen)) {
        do s->Vars.push_back(AsLValue(ParseExpr(), at));
        while (Accept(tComma));
        Expect(tRParen, ")");
      }
      return s;
    }
    case spInc:
    case spDec: {
      Expect(tLParen, "(");
      TToken vt = Tok();
      TLValue* v = AsLValue(ParseExpr(), vt);
      if (!v->Type->IsOrdinal()) FailAt(msg::OrdinalTypeRequired, vt.Row, vt.Col);
      TExpr* by = MakeConst(TValue::Int(1), L.Integer, at);
      if (Accept(tComma)) by = Coerce(ParseExpr(), L.Int64, at);
      Expect(tRParen, ")");
      // Dec is Inc with the step negated, so Dec(i, 3) adds -3 and both share the nodes below.
      if (sp == spDec) by = MakeUnary(opNeg, by, at);
      // A variable of the running routine with a constant step needs only its slot and a number at
      // run time. Other targets, and steps that have to be computed, take the general node.
      if (auto* lv = dynamic_cast<TVar<TLocalSlot>*>(v); lv && by->IsConst()) {
        auto* s = Node<TIncLocal>(at);
        s->Slot = lv->W.Slot;
        // A constant step can be evaluated while compiling, without a running frame, so one with
        // null pointers will do.
        TFrame dummy{nullptr, nullptr, nullptr};
        s->By = by->EvalInt(dummy);
        s->T = v->Type;
        return s;
      }
      auto* s = Node<TIncInt>(at);
      s->L = v;
      s->By = by;
      return s;
    }
    case spSetLength: {
      Expect(tLParen, "(");
      TToken vt = Tok();
      TLValue* v = AsLValue(ParseExpr(), vt);
      if (v->Type->Kind != tkString && !(v->Type->Kind == tkArray && v->Type->Dynamic))
        FailAt(msg::StringOrDynamicArrayRequired, vt.Row, vt.Col);
      Expect(tComma, ",");
      auto* s = Node<TSetLength>(at);
      s->L = v;
      // One length per dimension of an array of arrays.
      TType* level = v->Type;
      do {
        // The first length is covered by the check above; each further one needs another dynamic
        // level below it. For an array of array of Integer two lengths pass, and a third fails
        // because the level is then Integer. The limit of 8 matches the fixed array in
        // TSetLength::Exec and must change together with it.
        if (s->N.size() == 8 || (!s->N.empty() && !(level->Kind == tkArray && level->Dynamic)))
          FailAt(msg::WrongNumberOfParameters, at.Row, at.Col);
        s->N.push_back(Coerce(ParseExpr(), L.Int64, at));
        level = level->Elem;
      } while (v->Type->Kind == tkArray && Accept(tComma));
      Expect(tRParen, ")");
      return s;
    }
    case spExit: {
      auto* flow = Node<TFlowStmt>(at);
      flow->Flow = flExit;
      if (Accept(tLParen)) {
        if (Accept(tRParen)) return flow;
        TRoutine* r = FScope->Routine;
        if (!r || !r->Result || FScope->Level == 0) FailAt(msg::ExitValueOutsideFunction, at.Row, at.Col);
        // Refers to the result by its slot instead of looking up the name Result, so a local
        // variable of that name does not get in the way.
        TSymbol res;
        res.Kind = skVar;
        res.Type = r->Result;
        res.Level = r->Level;
        res.Slot = r->ResultSlot;
        TToken vt = Tok();
        TStmt* assign = MakeAssign(AsLValue(MakeVar(res, at), at), ParseExpr(), vt);
        Expect(tRParen, ")");
        auto* b = Node<TBlock>(at);
        // The assignment has to come first, as the flow statement leaves the routine.
        b->S = {assign, flow};
        return b;
      }
      return flow;
    }
    case spBreak:
    case spContinue: {
      // FLoopDepth counts the loops around this point within the current routine only;
      // ParseRoutine starts each body at 0.
      if (FLoopDepth == 0) FailAt(msg::OutsideLoop.arg(sp == spBreak ? u"BREAK" : u"CONTINUE"), at.Row, at.Col);
      auto* s = Node<TFlowStmt>(at);
      s->Flow = sp == spBreak ? flBreak : flContinue;
      return s;
    }
    case spInclude:
    case spExclude: {
      Expect(tLParen, "(");
      TToken vt = Tok();
      TLValue* v = AsLValue(ParseExpr(), vt);
      if (v->Type->Kind != tkSet) FailAt(msg::SetRequired, vt.Row, vt.Col);
      Expect(tComma, ",");
      auto* br = Node<TBracket>(at);
      br->Type = L.EmptySet;
      br->Items.push_back({ParseExpr(), nullptr});
      Expect(tRParen, ")");
      // Include(s, x) is compiled as s := s + [x], and Exclude(s, x) as s := s - [x], so the set
      // operators do the work.
      return MakeAssign(v, MakeBinary(sp == spInclude ? opAdd : opSub, v, br, at), at);
    }
    case spDelete: {
      Expect(tLParen, "(");
      TToken vt = Tok();
      TLValue* v = AsLValue(ParseExpr(), vt);
      if (v->Type->Kind != tkString) FailAt(msg::StringVariableRequired, vt.Row, vt.Col);
      auto* s = Node<TStrDelete>(at);
      s->L = v;
      Expect(tComma, ",");
      s->Index = Coerce(ParseExpr(), L.Int64, at);
      Expect(tComma, ",");
      s->Count = Coerce(ParseExpr(), L.Int64, at);
      Expect(tRParen, ")");
      return s;
    }
    case spInsert: {
      Expect(tLParen, "(");
      auto* s = Node<TStrInsert>(at);
      // The arguments come in the order text, variable, index, so it is the second one that must
      // be a variable, unlike in Delete.
      s->Sub = Coerce(ParseExpr(), L.String, at);
      Expect(tComma, ",");
      TToken vt = Tok();
      s->L = AsLValue(ParseExpr(), vt);
      if (s->L->Type->Kind != tkString) FailAt(msg::StringVariableRequired, vt.Row, vt.Col);
      Expect(tComma, ",");
      s->Index = Coerce(ParseExpr(), L.Int64, at);
      Expect(tRParen, ")");
      return s;
    }
    case spStr: {
      Expect(tLParen, "(");
      auto* s = Node<TStrStmt>(at);
      // The number and its suffixes are kept in the same kind of item as Write's, so Str(x:8:2, s)
      // takes the same form of width and decimals.
      s->Item.E = ParseExpr();
      if (!s->Item.E->Type->IsNumeric()) FailAt(msg::NumberRequired, at.Row, at.Col);
      if (Accept(tColon)) {
        s->Item.Width = Coerce(ParseExpr(), L.Int64, at);
        if (Accept(tColon)) s->Item.Prec = Coerce(ParseExpr(), L.Int64, at);
      }
      Expect(tComma, ",");
      TToken vt = Tok();
      s->L = AsLValue(ParseExpr(), vt);
      if (s->L->Type->Kind != tkString) FailAt(msg::StringVariableRequired, vt.Row, vt.Col);
      Expect(tRParen, ")");
      return s;
    }
    case spVal: {
      Expect(tLParen, "(");
      auto* s = Node<TValStmt>(at);
      s->S = Coerce(ParseExpr(), L.String, at);
      Expect(tComma, ",");
      TToken vt = Tok();
      s->V = AsLValue(ParseExpr(), vt);
      // The variable's type decides how the text is read: ScanNumber takes its float branch for
      // one kind and checks the integer range by size and sign for the other.
      if (s->V->Type->Kind != tkInt && s->V->Type->Kind != tkFloat) FailAt(msg::NumberRequired, vt.Row, vt.Col);
      Expect(tComma, ",");
      TToken ct = Tok();
      s->Code = AsLValue(ParseExpr(), ct);
      if (s->Code->Type->Kind != tkInt) FailAt(msg::OrdinalTypeRequired, ct.Row, ct.Col);
      Expect(tRParen, ")");
      return s;
    }
    case spFreeAndNil: {
      Expect(tLParen, "(");
      TToken vt = Tok();
      TLValue* v = AsLValue(ParseExpr(), vt);
      Expect(tRParen, ")");
      // Compiled as an assignment of nil, which MakeAssign fits to the variable's type.
      return MakeAssign(v, MakeConst(TValue::Box(vkObject, nullptr), L.Nil, at), at);
    }
    default: break;
  }
  FailAt(msg::StatementExpected, at.Row, at.Col);
}

TExpr* TCompiler::ParseSpecialExpr(TSpecial sp, const TToken& at) {
  auto one = [&]() {
    Expect(tLParen, "(");
    TExpr* e = ParseExpr();
    Expect(tRParen, ")");
    return e;
  };
  switch (sp) {
    case spLength: {
      TExpr* e = one();
      if (e->Type->Kind != tkString && e->Type->Kind != tkArray && e->Type->Kind != tkVariant &&
          e->Type->Kind != tkChar)
        FailAt(msg::StringOrArrayRequired, at.Row, at.Col);
      if (e->Type->Kind == tkChar) return MakeConst(TValue::Int(1), L.Integer, at);
      // The length of a fixed array is part of its type, so it becomes a constant and the argument
      // is not evaluated: array[3..7] gives 7 - 3 + 1 = 5.
      if (e->Type->Kind == tkArray && !e->Type->Dynamic)
        return MakeConst(TValue::Int(e->Type->High - e->Type->Low + 1), L.Integer, at);
      auto* n = Node<TLength>(at);
      n->A = e;
      n->Type = L.Integer;
      return e->IsConst() ? Fold(n) : n;
    }
    case spHigh:
    case spLow: {
      Expect(tLParen, "(");
      TExpr* e = ParseExpr();
      Expect(tRParen, ")");
      TType* t = e->Type;
      bool high = sp == spHigh;
      if (t->Kind == tkArray) {
        // The bounds of a fixed array are those declared, so Low need not be 0. A dynamic array
        // starts at 0, and only its High has to be found at run time.
        if (!t->Dynamic) return MakeConst(TValue::Int(high ? t->High : t->Low), L.Integer, at);
        if (!high) return MakeConst(TValue::Int(0), L.Integer, at);
        auto* n = Node<TArrayHigh>(at);
        n->A = e;
        n->Type = L.Integer;
        return n;
      }
      // A string value runs from 1 to its length. The name of a string type has no length to ask
      // for and falls through to the error at the end.
      if (t->Kind == tkString && !dynamic_cast<TTypeRef*>(e)) {
        if (!high) return MakeConst(TValue::Int(1), L.Integer, at);
        auto* n = Node<TLength>(at);
        n->A = e;
        n->Type = L.Integer;
        return n;
      }
      if (t->IsOrdinal()) {
        int64_t lo, hi;
        if (t->Kind == tkEnum) {
          lo = t->Low;
          hi = t->High;
        } else if (t->Kind == tkBool) {
          lo = 0;
          hi = 1;
        } else if (t->Kind == tkChar) {
          lo = 0;
          hi = 0xFFFF;
        } else if (t->High >= t->Low && t->Low != 0 ? true : t->High > 0) {
          lo = t->Low;
          hi = t->High;
        } else if (t->Size == 8) {
          lo = INT64_MIN;
          hi = INT64_MAX;
        } else if (t->Signed) {
          lo = -(int64_t(1) << (t->Size * 8 - 1));
          hi = (int64_t(1) << (t->Size * 8 - 1)) - 1;
        } else {
          lo = 0;
          hi = (int64_t(1) << (t->Size * 8)) - 1;
        }
        TValue v = TValue::Int(high ? hi : lo, t->Kind == tkChar ? vtCharSub : t->Sub);
        if (t->Kind == tkBool) v = TValue::Bool(high);
        return MakeConst(v, t->Kind == tkInt ? (t->Size == 8 ? L.Int64 : t) : t, at);
      }
      FailAt(msg::OrdinalTypeOrArrayRequired, at.Row, at.Col);
    }
    case spOrd: {
      TExpr* e = one();
      if (e->Type->Kind == tkVariant) e = Coerce(e, L.Int64, at);
      if (!e->Type->IsOrdinal()) FailAt(msg::OrdinalTypeRequired, at.Row, at.Col);
      // The result is Int64 only for an 8-byte integer; characters, enumerations, Booleans and
      // smaller integers give an Integer.
      return Retype(e, e->Type->Kind == tkInt && e->Type->Size == 8 ? L.Int64 : L.Integer);
    }
    case spChr: {
      TExpr* e = Coerce(one(), L.Int64, at);
      return Retype(e, L.Char);
    }
    case spSucc:
    case spPred: {
      TExpr* e = one();
      if (!e->Type->IsOrdinal()) FailAt(msg::OrdinalTypeRequired, at.Row, at.Col);
      // The step is done on Int64 and the result gets the argument's type back, so Succ('a') is a
      // Char again and not a number.
      TExpr* r =
          MakeBinary(sp == spSucc ? opAdd : opSub, Retype(e, L.Int64), MakeConst(TValue::Int(1), L.Integer, at), at);
      return Retype(r, e->Type);
    }
    case spCopy: {
      Expect(tLParen, "(");
      TExpr* s = ParseExpr();
      std::vector<TExpr*> args{s};
      while (Accept(tComma)) args.push_back(ParseExpr());
      Expect(tRParen, ")");
      const char* fn = s->Type->Kind == tkArray ? "__COPYARRAY" : "__COPYSTR";
      const TSymbol* sym = L.Scope.Find(QLatin1String(fn));
      if (s->Type->Kind == tkArray) {
        std::vector<TExpr*> rest(args.begin() + 1, args.end());
        auto* call = static_cast<TNativeCallExpr*>(MakeCall(sym->Routine, {MakeConst(TValue(), L.Variant, at)}, at));
        // The array goes through as a value of its own type; the copy keeps the type.
        call->Args[0].E = s;
        for (size_t i = 0; i < rest.size() && i + 1 < call->Args.size(); ++i)
          call->Args[i + 1].E = Coerce(rest[i], L.Int64, at);
        // The loop above stops at the helper's argument count, so surplus arguments are not stored
        // anywhere; they are reported here.
        if (rest.size() > 2) FailAt(msg::TooManyActualParameters, at.Row, at.Col);
        // The copy is typed as a dynamic array even when the source is a fixed one.
        call->Type = ArrayOf(s->Type->Elem);
        return call;
      }
      return MakeCall(sym->Routine, args, at);
    }
    case spAssigned: {
      auto* n = Node<TAssigned>(at);
      n->A = one();
      n->Type = L.Boolean;
      return n;
    }
    case spMin:
    case spMax: {
      Expect(tLParen, "(");
      TExpr* a = ParseExpr();
      Expect(tComma, ",");
      TExpr* b = ParseExpr();
      Expect(tRParen, ")");
      // If either side is not a number, a Variant for instance, both are converted to Double, so
      // the comparison is done on floats.
      if (!a->Type->IsNumeric() || !b->Type->IsNumeric()) {
        a = Coerce(a, L.Double, at);
        b = Coerce(b, L.Double, at);
      }
      TType* t = CommonNumeric(a->Type, b->Type);
      if (t->Kind == tkInt) {
        auto* n = Node<TIntMinMax>(at);
        n->A = a;
        n->B = b;
        n->Max = sp == spMax;
        n->Type = t;
        return n;
      }
      auto* n = Node<TFloatMinMax>(at);
      n->A = Coerce(a, L.Double, at);
      n->B = Coerce(b, L.Double, at);
      n->Max = sp == spMax;
      n->Type = t;
      return n;
    }
    case spAbs:
    case spSqr: {
      TExpr* e = one();
      if (e->Type->Kind == tkVariant) e = Coerce(e, L.Double, at);
      if (!e->Type->IsNumeric()) FailAt(msg::NumberRequired, at.Row, at.Col);
      if (sp == spSqr) return MakeBinary(opMul, e, e, at);
      if (e->Type->Kind == tkInt) {
        auto* n = Node<TIntAbs>(at);
        n->A = e;
        // Small types widen to Integer because the result may not fit them: the absolute value of
        // a ShortInt holding -128 is 128.
        n->Type = e->Type->Size == 8 ? L.Int64 : L.Integer;
        return e->IsConst() ? Fold(n) : n;
      }
      auto* n = Node<TFloatAbs>(at);
      n->A = e;
      n->Type = e->Type;
      return e->IsConst() ? Fold(n) : n;
    }
    case spRandom: {
      auto* n = Node<TRandom>(at);
      // The type depends on the form: Random alone is a Double, while Random(n) becomes an Integer
      // below. TRandom::Eval makes the same choice by whether Range is set.
      n->Type = L.Double;
      if (Accept(tLParen)) {
        n->Range = Coerce(ParseExpr(), L.Int64, at);
        n->Type = L.Integer;
        Expect(tRParen, ")");
      }
      return n;
    }
    case spSizeOf: {
      TExpr* e = one();
      // Only the argument's type matters, so the expression is not evaluated and the answer is a
      // constant.
      TType* t = e->Type;
      int64_t size = t->Kind == tkInt || t->Kind == tkEnum ? t->Size
                     : t->Kind == tkChar                   ? 2
                     : t->Kind == tkBool                   ? 1
                     : t->Kind == tkFloat                  ? (t->Sub == vtSingle ? 4 : 8)
                     : t->Kind == tkVariant                ? 16
                                                           : 8;
      return MakeConst(TValue::Int(size), L.Integer, at);
    }
    // Reached by routines that have no value, such as SetLength used inside an expression.
    default: FailAt(msg::NotInExpression.arg(at.Text), at.Row, at.Col);
  }
}

}  // namespace kelvat::pascal
