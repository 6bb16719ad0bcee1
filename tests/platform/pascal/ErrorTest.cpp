// Bad input gives one clear message with its row and column, never a crash: compile errors
// from Compile, run-time errors from Execute.
#include "platform/pascal/Engine.h"

#include <gtest/gtest.h>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

namespace {

// One table row, used by the compile-time and the run-time test alike. Row and Col count from 1.
// In the compile-time test a null Source means the program is built in the loop, and Row 0 means
// the position is not compared; the run-time test has neither exception.
struct TErrorCase {
  const char* Name;
  const char* Source;
  const char* Message;  // a prefix of the message
  int Row, Col;
};

TEST(PascalErrors, CompileErrorsNameTheProblemAndItsPlace) {
  // The place is where the parser notices the problem. The missing ')' is reported at 'end' in
  // 3:1, an unterminated string at its opening quote, a redeclaration at the second name and a
  // wrong argument count at the name of the called procedure.
  const TErrorCase cases[] = {
      {"syntax", "begin\n  WriteLn(1\nend.", "')' expected but 'end' found", 3, 1},
      {"undeclared", "begin\n  Foo := 1;\nend.", "Undeclared identifier: 'Foo'", 2, 3},
      {"type mismatch", "var i: Integer;\nbegin\n  i := 'abc';\nend.", "Incompatible types: 'Integer' and 'String'", 3,
       8},
      {"too many args", "procedure P(a: Integer); begin end;\nbegin\n  P(1, 2);\nend.", "Too many actual parameters", 3,
       3},
      {"too few args", "procedure P(a, b: Integer); begin end;\nbegin\n  P(1);\nend.", "Not enough actual parameters",
       3, 3},
      {"var arg needs variable", "procedure P(var a: Integer); begin end;\nbegin\n  P(1 + 2);\nend.",
       "Variable required", 3, 7},
      {"break outside loop", "begin\n  Break;\nend.", "BREAK outside a loop", 2, 3},
      {"unterminated string", "begin\n  WriteLn('abc);\nend.", "Unterminated string", 2, 11},
      {"unterminated comment", "begin { never closed\nend.", "Unterminated comment", 1, 7},
      {"redeclared", "var a: Integer; a: String;\nbegin end.", "Identifier redeclared: 'a'", 1, 17},
      {"constant index", "var a: array[1..3] of Integer;\nbegin\n  a[4] := 1;\nend.", "Constant index out of range", 3,
       5},
      {"missing include", "{$I nowhere.inc}\nbegin end.", "Cannot open include file 'nowhere.inc'", 1, 1},
      {"forward never defined", "procedure P; forward;\nbegin\n  P;\nend.", "Unsatisfied forward declaration: 'P'", 1,
       11},
      {"deep nesting", nullptr, "Program nested too deeply", 0, 0},
      {"long expression", nullptr, "Expression too complex", 0, 0},
  };
  for (const TErrorCase& c : cases) {
    // A fresh engine for each case, so no error or script of one case can carry over to the next.
    TPascalEngine e;
    // The two cases without a source differ by Name alone. "deep nesting" gets 2000 opening and
    // closing parentheses; any other case with a null Source falls to the last branch and gets the
    // long subtraction chain.
    if (c.Source) e.SetText(QString::fromUtf8(c.Source));
    else if (QString::fromUtf8(c.Name) == u"deep nesting")
      e.SetText(QStringLiteral("begin WriteLn(") + QString(2000, u'(') + QStringLiteral("1") + QString(2000, u')') +
                QStringLiteral("); end."));
    else  // a chain no recursion of the parser shows, only the height of the tree it builds
      e.SetText(QStringLiteral("var x: Integer; begin x := x") + QStringLiteral(" - x").repeated(5000) +
                QStringLiteral("; end."));
    EXPECT_FALSE(e.Compile()) << c.Name;
    EXPECT_TRUE(e.ErrorMsg().startsWith(QString::fromUtf8(c.Message))) << c.Name << ": " << e.ErrorMsg().toStdString();
    // ErrorPos is text of the form "row:column", so the syntax case compares with "3:1".
    if (c.Row) EXPECT_EQ(e.ErrorPos(), QStringLiteral("%1:%2").arg(c.Row).arg(c.Col)) << c.Name;
  }
}

// Deep recursion runs on a native stack of its own with a measured budget: ten thousand frames
// and more work, also through long expressions, and past the budget the script's stack overflow
// error ends the run instead of the process.
TEST(PascalErrors, DeepRecursionWorksAndEndsWithStackOverflow) {
  // Gives an empty string after a clean run, the compiler's message if the source does not
  // compile, or the class name of the run-time error. Output is appended to out, so a caller that
  // reuses the string clears it first.
  auto run = [](const QString& source, QString& out) -> QString {
    TPascalEngine e;
    e.SetWriter([&](const QString& s) { out += s; });
    e.SetText(source);
    if (!e.Compile()) return e.ErrorMsg();
    try {
      e.Execute();
    } catch (const TScriptError& err) {
      return err.ClassName;
    }
    return QString();
  };
  QString out;
  // F(10000) down to F(0) is 10001 nested calls, each with a local string and an open try/finally.
  // Each return adds 1 to the zero at the bottom, so 10000 shows that no frame was lost.
  EXPECT_EQ(
      run(QStringLiteral("function F(n: Integer): Integer;\nvar s: String;\nbegin s := IntToStr(n);\n"
                         "  if n = 0 then Result := 0 else try Result := F(n - 1) + 1; finally s := ''; end; end;\n"
                         "begin WriteLn(F(10000)); end."),
          out),
      QString());
  EXPECT_EQ(out, QStringLiteral("10000\n"));
  // 800 calls, each from inside a 1,990-term sum.
  out.clear();
  // F(n - 1) plus 1989 ones makes the 1990 terms. The call is the innermost operand of the sum, so
  // the whole expression is still pending while the next call runs. The result is 800 * 1989 =
  // 1591200.
  QString sum =
      QStringLiteral("function F(n: Integer): Integer;\nbegin if n = 0 then Result := 0 else Result := F(n - 1)") +
      QStringLiteral(" + 1").repeated(1989) + QStringLiteral(";\nend;\nbegin WriteLn(F(800)); end.");
  QString cls = run(sum, out);
  // Whether 800 such calls fit the budget is left open, so both ends pass: the right sum, or the
  // script's own stack overflow error. A wrong number or an error of another class fails.
  EXPECT_TRUE((cls.isEmpty() && out == u"1591200\n") || cls == u"EStackOverflow") << cls.toStdString();
  // A stack overflow caught by the script leaves every frame popped: recursion works again.
  out.clear();
  // R has no end condition and passes a string along, so it must hit the limit. F(20000) then runs
  // in the same Execute; frames left behind by R would take away the room it needs.
  EXPECT_EQ(
      run(QStringLiteral(
              "procedure R(n: Integer; const s: String);\nbegin R(n + 1, s); end;\n"
              "function F(n: Integer): Integer;\nbegin if n = 0 then Result := 0 else Result := F(n - 1) + 1; end;\n"
              "begin try R(0, 'abc'); except on E: Exception do WriteLn(E.ClassName); end; WriteLn(F(20000)); end."),
          out),
      QString());
  EXPECT_EQ(out, QStringLiteral("EStackOverflow\n20000\n"));
  // Recursion through the host's re-entry is bounded the same way (PascalHost tests it); a
  // Variant array nested a million deep is freed without recursion.
  out.clear();
  // Each pass wraps the old value in a new one-element array, so v := 0 releases a chain a million
  // levels long. Freeing it with one native call per level would need a million native frames, and
  // 'freed' would not be printed.
  EXPECT_EQ(
      run(QStringLiteral("var v: Variant; i: Integer;\nbegin v := 0; for i := 1 to 1000000 do v := VarArrayOf([v]);\n"
                         "v := 0; WriteLn('freed'); end."),
          out),
      QString());
  EXPECT_EQ(out, QStringLiteral("freed\n"));
}

TEST(PascalErrors, RunTimeErrorsLeaveExecuteWithPosition) {
  // The place is that of the failing operation: the operator for a division, the opening bracket
  // for an index, the name for a call. The case deep in a recursion expects the innermost division
  // in row 3, not the call in row 7 that started it.
  const TErrorCase cases[] = {
      {"div by zero", "var i: Integer;\nbegin\n  i := 0;\n  i := 10 div i;\nend.", "Division by zero", 4, 11},
      {"float div by zero", "var d: Double;\nbegin\n  d := 0;\n  d := 1 / d;\nend.", "Floating point division by zero",
       4, 10},
      {"array index", "var a: array of Integer;\nbegin\n  SetLength(a, 3);\n  a[3] := 1;\nend.",
       "Index out of range (3)", 4, 4},
      {"static index", "var a: array[1..3] of Integer; i: Integer;\nbegin\n  i := 0;\n  WriteLn(a[i]);\nend.",
       "Index out of range (0)", 4, 12},
      {"string index", "var s: String;\nbegin\n  s := 'ab';\n  WriteLn(s[5]);\nend.", "Index out of range (5)", 4, 12},
      {"call depth", "procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nbegin\n  R(0);\nend.", "Stack overflow", 3,
       3},
      {"error deep in a recursion",
       "function F(n: Integer): Integer;\nbegin\n  if n = 0 then Result := 10 div n\n  else Result := F(n - 1) + "
       "1;\nend;\nbegin\n  WriteLn(F(5000));\nend.",
       "Division by zero", 3, 30},
      {"conversion", "var i: Integer;\nbegin\n  i := StrToInt('abc');\nend.", "'abc' is not a valid integer value", 3,
       8},
      {"raise", "begin\n  raise Exception.Create('boom');\nend.", "boom", 2, 3},
      {"variant div by zero in a loop body",
       "var v, z: Variant; i: Integer;\nbegin\n  z := 0;\n  for i := 1 to 3 do\n  begin\n    v := i;\n    v := v div "
       "z;\n  end;\nend.",
       "Division by zero", 7, 12},
      {"variant cast", "var v: Variant; i: Integer;\nbegin\n  v := 'abc';\n  i := v;\nend.",
       "Could not convert variant", 4, 8},
  };
  for (const TErrorCase& c : cases) {
    TPascalEngine e;
    e.SetText(QString::fromUtf8(c.Source));
    // A source that does not compile stops the whole test here, because Execute would then say
    // nothing about run-time errors.
    ASSERT_TRUE(e.Compile()) << c.Name << ": " << e.ErrorMsg().toStdString();
    try {
      e.Execute();
      // Reached only when Execute returns normally, which is a failure for each of these cases.
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const TScriptError& err) {
      EXPECT_TRUE(err.Message.startsWith(QString::fromUtf8(c.Message))) << c.Name << ": " << err.Message.toStdString();
      EXPECT_EQ(err.Row, c.Row) << c.Name;
      EXPECT_EQ(err.Col, c.Col) << c.Name;
    }
  }
}

}  // namespace
