// Language rules the Free Pascal reference cannot check for us, because the class library
// (and so this engine) answers differently from it or because it lacks the construct:
// string case labels, the library's Variant codes, script-side exception objects, and the
// value and reference semantics of records and arrays.
#include "platform/pascal/Engine.h"

#include <gtest/gtest.h>

using kelvat::pascal::TPascalEngine;

namespace {

// One row of a table of programs. Source is a complete program whose \n breaks count, since
// compile errors are reported by line and column.
struct TCase {
  const char* Name;
  const char* Source;
  // What RunProgram must return, which is not always printed text: a program that fails to compile
  // is expected here as its "compile error: ... at line:column" text.
  const char* Output;
};

// Folds the three possible outcomes into one string, so a table row needs a single expected value:
// the printed text, a compile error with its position, or the printed text followed by a run-time
// error. Each call builds its own engine, so globals and declarations of one program cannot reach
// the next.
QString RunProgram(const char* source) {
  TPascalEngine e;
  QString out;
  // The writer is called for each piece of output and appends to out, so whatever was written
  // before an exception is still there when the catch block adds to it.
  e.SetWriter([&](const QString& s) { out += s; });
  e.SetText(QString::fromUtf8(source));
  if (!e.Compile()) return QStringLiteral("compile error: ") + e.ErrorMsg() + QStringLiteral(" at ") + e.ErrorPos();
  // Catches script errors alone. Another kind of C++ exception passes through to gtest, which
  // reports the test as failed.
  try {
    e.Execute();
  } catch (const kelvat::pascal::TScriptError& err) {
    out += QStringLiteral("error: ") + err.Message;
  }
  return out;
}

// The long Variant row is easiest to check by hand. In its first loop even values are skipped, so
// 1, 3, 5 and 7 add 2 + 6 + 10 + 14 = 32, and 7 is the first odd value above 5 to reach the break.
// Adding 3000000000 turns code 3 into 20, the Int64 code. Later 3 + '4' gives 7 because the string
// converts to a number, and 10 * 3 * 2 * 1 gives 60. Exit at 4 leaves Result at that 60, which the
// caller prints a second time.
TEST(PascalLanguage, ProgramsPrintWhatTheClassLibraryRulesGive) {
  // Several expected strings run values together. "0220-2" is 0, 2, 2, 0, -2: halves round to the
  // even neighbour. "12 7 15" shows that r1 and s1 keep their 1 after the copies change, while
  // a[0] sees the 7 written through b. The count 28 is 26 letters, '_' and #255, with #256 and
  // above left out. -16 shr 28 is 15 because the shift works on the 32-bit pattern FFFFFFF0. "f1"
  // has the f first because F runs its finally part before Write can print the result.
  const TCase cases[] = {
      {"case on strings and ranges of strings",
       "procedure P(const s: String);\nbegin\n  case s of 'one': Write(1); 'a'..'f': Write('af'); else Write('?'); "
       "end;\nend;\n"
       "begin P('one'); P('b'); P('zz'); end.",
       "1af?"},
      {"variant codes",
       "var v: Variant; i: Integer; b: Int64; s: String; d: TDateTime; c: Currency;\n"
       "begin i := 1; b := 2; s := 'x'; d := 0; c := 1;\n"
       "v := i; Write(VarType(v), ' '); v := b; Write(VarType(v), ' '); v := s; Write(VarType(v), ' ');\n"
       "v := d; Write(VarType(v), ' '); v := c; Write(VarType(v), ' '); v := Null; Write(VarType(v)); end.",
       "3 20 258 7 6 1"},
      {"null propagates and compares",
       "var v, w: Variant;\nbegin v := Null; w := v + 1; Write(VarIsNull(w), ' ', v = Null, ' ', VarIsNull(v * 'a')); "
       "end.",
       "TRUE TRUE TRUE"},
      {"variant integers widen instead of wrapping",
       "var v: Variant;\nbegin v := 2147483647; v := v + 1; Write(VarToStr(v), ' ', VarType(v)); end.",
       "2147483648 20"},
      {"variant arithmetic on locals in loops keeps the library's types",
       "function Work(n: Integer): Variant;\nvar v, t, s: Variant; i: Integer; b: Int64; d: Double; k: Boolean;\n"
       "begin\n  t := 0; b := 3000000000;\n"
       "  for i := 1 to n do begin v := i; if v mod 2 = 0 then continue; t := t + v * 2; if i > 5 then break; end;\n"
       "  Write(VarToStr(t), ' ', VarType(t), ' ');\n"
       "  v := b; t := t + v; Write(VarToStr(t), ' ', VarType(t), ' ');\n"
       "  t := 1; t := t - v * 2; Write(VarToStr(t), ' ', VarType(t), ' ');\n"
       "  t := 1; v := 2; t := t - v * 2; Write(VarToStr(t), ' ', VarType(t), ' ');\n"
       "  d := 1.5; v := d; t := 2; t := t * v; Write(VarToStr(t), ' ', VarType(t), ' ');\n"
       "  k := True; v := k; Write(VarType(v), ' ');\n"
       "  t := Null; t := t + 1; v := Null; Write(VarIsNull(t), ' ', VarIsNull(v mod 2), ' ');\n"
       "  s := '4'; t := 3; t := t + s; Write(VarToStr(t), ' ');\n"
       "  v := 7; t := 10; Write(v mod 4 = 3, ' ', v * t > 69, ' ', VarToStr((v + t) div 3), ' ', VarToStr(-v), ' ');\n"
       "  for i := 3 downto 1 do begin v := i; t := t * v; end;\n"
       "  Write(VarToStr(t), ' ');\n"
       "  Result := t;\n"
       "  for i := 1 to 10 do begin v := i; if v = 4 then Exit; end;\n"
       "  Result := 0;\nend;\n"
       "begin Write(VarToStr(Work(10))); end.",
       "32 3 3000000032 20 -5999999999 20 -3 3 3 5 11 TRUE TRUE 7 TRUE TRUE 5 -7 60 60"},
      {"records are values, dynamic arrays references",
       "type TR = record A: Integer; end;\nvar r1, r2: TR; a, b: array of Integer; s1, s2: array[0..1] of Integer;\n"
       "begin r1.A := 1; r2 := r1; r2.A := 2; SetLength(a, 1); b := a; b[0] := 7; s1[0] := 1; s2 := s1; s2[0] := 5;\n"
       "Write(r1.A, r2.A, ' ', a[0], ' ', s1[0], s2[0]); end.",
       "12 7 15"},
      {"var parameters reach array elements and fields",
       "type TR = record A: Integer; end;\nvar a: array of Integer; r: TR;\n"
       "procedure Bump(var x: Integer); begin x := x + 10; end;\n"
       "begin SetLength(a, 2); Bump(a[1]); Bump(r.A); Write(a[1], ' ', r.A); end.",
       "10 10"},
      {"with on an array element writes the element",
       "type TR = record A: Integer; S: String; end;\nvar a: array of TR;\n"
       "begin SetLength(a, 2); with a[1] do begin A := 3; S := 'x'; end; Write(a[1].A, a[1].S, a[0].A); end.",
       "3x0"},
      {"exception objects",
       "begin\n  try raise EConvertError.Create('m1'); except on E: Exception do Write(E.ClassName, ' ', E.Message, ' "
       "', ExceptionMessage); end;\n"
       "  try StrToInt('q'); except on E: EConvertError do Write(' ', E is EConvertError); end;\nend.",
       "EConvertError m1 m1 TRUE"},
      {"strings are 1-based and writable in place",
       "var s, t: String;\nbegin s := 'abc'; t := s; s[2] := 'X'; Write(s, ' ', t, ' ', s[1], Length(s)); end.",
       "aXc abc a3"},
      {"currency keeps four decimals",
       "var c: Currency;\nbegin c := 1 / 3; Write(CurrToStr(c), ' ', CurrToStr(c * 3)); end.", "0.3333 0.9999"},
      {"banker's rounding", "begin Write(Round(0.5), Round(1.5), Round(2.5), Round(-0.5), Round(-1.5)); end.",
       "0220-2"},
      {"nested routines see the enclosing frame, also recursively",
       "function Count(n: Integer): Integer;\nvar total: Integer;\n  procedure Walk(k: Integer); begin if k > 0 then "
       "begin Inc(total); Walk(k - 1); end; end;\n"
       "begin total := 0; Walk(n); Result := total; end;\nbegin Write(Count(5), Count(3)); end.",
       "53"},
      {"exit inside try finally runs the finally part",
       "function F: Integer;\nbegin try Result := 1; Exit; finally Write('f'); end; Result := 2; end;\nbegin Write(F); "
       "end.",
       "f1"},
      {"include and exclude, sets of enumerations",
       "type TD = (dMon, dTue, dWed); var s: set of TD;\nbegin s := []; Include(s, dWed); Write(dWed in s, dMon in s, "
       "s = [dWed]); end.",
       "TRUEFALSETRUE"},
      {"case mapping keeps one character for one",
       "var s: String;\nbegin s := AnsiUpperCase('stra\u00dfe'); Write(s, ' ', Length(s), ' ', "
       "WideLowerCase('\u00c4B'), ' ', Pos('\u00df', s)); end.",
       "STRA\u00dfE 6 \u00e4b 5"},
      {"SplitString splits at each delimiter character, nothing for an empty text",
       "var p: TStringDynArray; i: Integer;\nbegin p := SplitString('a,b;;c', ',;'); for i := 0 to High(p) do "
       "Write('[', p[i], ']');\n"
       "Write(' ', Length(SplitString('', ','))); end.",
       "[a][b][][c] 0"},
      {"constant integer expressions keep their operands' width too",
       "const K = -16 shr 28; H = 1 shl 31;\nbegin Write(K, ' ', H, ' ', IntToHex(-1, 8), ' ', not 0, ' ', Int64(1) "
       "shl 40, ' ', IntToHex(1 shl 31, 1)); end.",
       "15 -2147483648 FFFFFFFF -1 1099511627776 80000000"},
      {"sets of Char hold the first 256 characters",
       "var cs: set of Char; c: Char; n: Integer;\nbegin cs := ['a'..'z', '_']; Include(cs, #255); n := 0;\n"
       "for c := #0 to #300 do if c in cs then Inc(n); Write(n, ' ', #255 in cs, ' ', #256 in cs, ' ', cs - ['b'..'z'] "
       "= ['a', '_', #255]); end.",
       "28 TRUE FALSE TRUE"},
      {"overloads are picked by the arguments' types",
       "procedure Show(i: Integer); overload; begin Write('int ', i, ' '); end;\n"
       "procedure Show(const s: String); overload; begin Write('str ', s, ' '); end;\n"
       "procedure Show(d: Double; n: Integer = 1); overload; begin Write('dbl ', d:0:n, ' '); end;\n"
       "function Twice(i: Int64): Int64; overload; begin Result := i * 2; end;\n"
       "function Twice(const s: String): String; overload; begin Result := s + s; end;\n"
       "var b: Byte;\nbegin b := 7; Show(b); Show('x'); Show('c'); Show(2.5); Show(2.25, 2); Write(Twice(21), ' ', "
       "Twice('ab')); end.",
       "int 7 str x str c dbl 2.5 dbl 2.25 42 abab"},
      // A const open array is handed to the callee without a reference of its own only when the
      // callee cannot reach the variable it came from: here the owner is cleared, kept, or left
      // by an exception while the callee holds it, and the array must outlive each.
      {"an open array handed to a callee outlives what the callee does to its owner",
       "var g, saved: array of Integer;\n"
       "function ClearGlobal(const a: array of Integer): Integer; begin g := nil; Result := a[1]; end;\n"
       "procedure Keep(const a: array of Integer); var s: String; begin s := 'k'; saved := a; end;\n"
       "function Second(const a: array of Integer): Integer; begin Result := a[1]; end;\n"
       "function Fail(const a: array of Integer; n: Integer): Integer;\n"
       "begin if n = 0 then raise Exception.Create('deep'); Result := Fail(a, n - 1); end;\n"
       "function Sum(const a: array of Integer; i: Integer): Integer;\n"
       "begin if i > High(a) then Result := 0 else Result := a[i] + Sum(a, i + 1); end;\n"
       "procedure Run;\nvar x: array of Integer; n: Integer;\n"
       "  function Inner(const a: array of Integer): Integer; begin x := nil; Result := a[1]; end;\n"
       "begin\n  SetLength(x, 3); x[0] := 1; x[1] := 5; x[2] := 9;\n"
       "  Write(Sum(x, 0), ' ', Second(x), ' '); Keep(x);\n"
       "  try Fail(x, 3); except on E: Exception do Write(E.Message, ' '); end;\n"
       "  Write(x[1], ' '); n := Inner(x); Write(n, ' ', Length(x), ' ');\nend;\n"
       "begin SetLength(g, 2); g[1] := 4; Write(ClearGlobal(g), ' '); Run; Write(saved[2], ' ', Length(saved)); end.",
       "4 15 5 deep 5 5 0 9 3"},
  };
  // A failing row is reported by name and the loop goes on, so one run shows every row that
  // differs.
  for (const TCase& c : cases) {
    EXPECT_EQ(RunProgram(c.Source), QString::fromUtf8(c.Output)) << c.Name;
  }
}

// Each program must be refused at compile time with this exact message and place, so rewording a
// message or moving the reported token breaks a row. Nothing runs here: RunProgram returns before
// Execute.
TEST(PascalLanguage, DeclarationsThatCannotBeCompiled) {
  const TCase cases[] = {
      {"no version fits",
       "procedure P(i: Integer); overload; begin end;\nprocedure P(const s: String); overload; begin end;\nbegin "
       "P(1.5); end.",
       "compile error: There is no overloaded version of 'P' that can be called with these arguments at 3:7"},
      {"a set past 256 elements", "var s: set of 0..300;\nbegin end.",
       "compile error: Sets of more than 256 elements are not supported at 1:8"},
      {"the same parameters twice",
       "procedure P(i: Integer); overload; begin end;\nprocedure P(j: Integer); overload; begin end;\nbegin end.",
       "compile error: Identifier redeclared: 'P' at 2:11"},
  };
  // Compared as std::string, so gtest prints both messages as readable text when they differ.
  for (const TCase& c : cases) EXPECT_EQ(RunProgram(c.Source).toStdString(), c.Output) << c.Name;
}

// The storage is checked only through the result. Should SetLength end in a script error,
// RunProgram would return an error text in place of 999999, the value stored at the last index,
// 1000000 - 1.
TEST(PascalLanguage, ADynamicArrayOfIntegersStaysUnboxed) {
  // Eight bytes an element: the 1,000,000-element bound of 8 MB holds when the elements are
  // kept raw, which the engine does for every ordinal and float element type.
  EXPECT_EQ(RunProgram("var a: array of Integer; i: Integer;\nbegin SetLength(a, 1000000); for i := 0 to High(a) do "
                       "a[i] := i; Write(a[999999]); end."),
            QStringLiteral("999999"));
}

}  // namespace
