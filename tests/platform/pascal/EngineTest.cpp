// The engine's driving interface: calls by name, var write-back, evaluation in the running
// program, include files and units, and the console hooks.
#include "platform/pascal/Engine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

namespace {

// Runs Pascal sources inside the test process through one engine per test. Run loads a source,
// compiles it and executes its main block, which sets the globals that later calls and evaluations
// see. What the script writes collects in Out, while results, errors and messages are checked
// through the engine itself. Tests that expect a compile to fail, or that load from a file, call
// the engine's steps directly instead of Run.
struct PascalEngine : ::testing::Test {
  TPascalEngine E;
  QString Out;
  // The writer must be in place before a script executes, or its output would not reach Out.
  void SetUp() override {
    E.SetWriter([this](const QString& s) { Out += s; });
  }
  // A failed compile ends this helper before Execute, but the calling test carries on.
  void Run(const char* source) {
    E.SetText(QString::fromUtf8(source));
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }
};

TEST_F(PascalEngine, CallsScriptRoutinesByNameIgnoringCase) {
  Run("var Counter: Integer;\n"
      "function Twice(x: Integer): Integer; begin Result := x * 2; end;\n"
      "procedure Bump(const Name: String; n: Integer); begin Counter := Counter + n; WriteLn(Name, Counter); end;\n"
      "function Joined(a: String; b: Double): String; begin Result := a + FloatToStr(b); end;\n"
      "begin Counter := 10; end.");
  EXPECT_EQ(E.CallFunction(QStringLiteral("TWICE"), {TVariant(21)}).ToInteger(), 42);
  // Arguments convert to the parameter types: text to a number, a number to text.
  EXPECT_EQ(E.CallFunction(QStringLiteral("twice"), {TVariant(QStringLiteral("5"))}).ToInteger(), 10);
  // 7 becomes the string '7' and '1.5' the number 1.5, so the joined text is '71.5'.
  EXPECT_EQ(E.CallFunction(QStringLiteral("Joined"), {TVariant(7), TVariant(QStringLiteral("1.5"))}).ToString(),
            QStringLiteral("71.5"));
  // Globals keep their values between calls; a procedure gives Unassigned.
  EXPECT_TRUE(E.CallFunction(QStringLiteral("Bump"), {TVariant(QStringLiteral("a")), TVariant(5)}).IsEmpty());
  E.CallFunction(QStringLiteral("Bump"), {TVariant(QStringLiteral("b")), TVariant(1)});
  // Counter starts at 10 from the main block: 10 + 5 gives 15, then 15 + 1 gives 16.
  EXPECT_EQ(Out, QStringLiteral("a15\nb16\n"));
  // No such routine, or a name that is no routine: Null and nothing runs.
  EXPECT_TRUE(E.CallFunction(QStringLiteral("Missing"), {}).IsNull());
  EXPECT_TRUE(E.CallFunction(QStringLiteral("Counter"), {}).IsNull());
  // IntToStr exists in the library but is not a routine of the script, so calling it by name finds
  // nothing.
  EXPECT_TRUE(E.CallFunction(QStringLiteral("IntToStr"), {TVariant(1)}).IsNull());
}

TEST_F(PascalEngine, CallFunction1WritesEveryParameterBack) {
  Run("procedure OnKey(Sender: String; var Key: Integer; var Cancel: Boolean);\n"
      "begin if Key = 13 then begin Key := 0; Cancel := True; end; Sender := 'changed'; end;\n"
      "begin end.");
  QList<TVariant> args{TVariant(QStringLiteral("Edit1")), TVariant(13), TVariant(false)};
  E.CallFunction1(QStringLiteral("OnKey"), args);
  EXPECT_EQ(args[1].ToInteger(), 0);
  EXPECT_TRUE(args[2].ToBoolean());
  // Sender is a plain value parameter, yet its changed value comes back too, not just those of the
  // var parameters.
  EXPECT_EQ(args[0].ToString(), QStringLiteral("changed"));
  // Fewer arguments than parameters: the rest start from their defaults.
  QList<TVariant> one{TVariant(QStringLiteral("x"))};
  EXPECT_NO_THROW(E.CallFunction1(QStringLiteral("OnKey"), one));
  // Write-back does not grow the caller's list to the number of parameters.
  EXPECT_EQ(one.size(), 1);
}

TEST_F(PascalEngine, RunTimeErrorInACallLeavesAsScriptError) {
  Run("function Bad(n: Integer): Integer; begin Result := 10 div n; end;\nbegin end.");
  try {
    E.CallFunction(QStringLiteral("Bad"), {TVariant(0)});
    ADD_FAILURE() << "no error";
  } catch (const TScriptError& err) {
    EXPECT_EQ(err.Message, QStringLiteral("Division by zero"));
    EXPECT_EQ(err.ClassName, QStringLiteral("EDivByZero"));
    EXPECT_EQ(err.Row, 1);
  }
  // The engine stays usable afterwards.
  EXPECT_EQ(E.CallFunction(QStringLiteral("Bad"), {TVariant(5)}).ToInteger(), 2);
}

TEST_F(PascalEngine, EvaluatesExpressionsInTheRunningProgram) {
  Run("var Rate: Double; Name: String;\n"
      "function Tax(x: Double): Double; begin Result := x * Rate; end;\n"
      "begin Rate := 0.25; Name := 'abc'; end.");
  EXPECT_DOUBLE_EQ(E.Evaluate(QStringLiteral("Tax(100) + 1")).ToDouble(), 26.0);
  EXPECT_EQ(E.Evaluate(QStringLiteral("UpperCase(Name) + '!'")).ToString(), QStringLiteral("ABC!"));
  EXPECT_EQ(E.Evaluate(QStringLiteral("(2 + 3) * 4")).ToInteger(), 20);
  EXPECT_THROW(E.Evaluate(QStringLiteral("Nope + 1")), TScriptError);
  // Name is 'abc', so the divisor is 3 - 3 = 0: this one compiles and fails only when run, unlike
  // the undeclared name above.
  EXPECT_THROW(E.Evaluate(QStringLiteral("1 div (Length(Name) - 3)")), TScriptError);
}

TEST_F(PascalEngine, APreparedExpressionSeesTheProgramAsItRunsUntilTheProgramIsReplaced) {
  Run("var Total: Integer; Name: String;\n"
      "procedure Add(n: Integer); begin Total := Total + n; end;\n"
      "begin Name := 'row'; end.");
  auto field = E.Prepare(QStringLiteral("Name + IntToStr(Total)"));
  ASSERT_TRUE(field);
  for (int i = 1; i <= 3; ++i) {
    E.CallFunction(QStringLiteral("Add"), {TVariant(i)});
    // The handle is prepared once and reads Total afresh each time. After call i, Total is 1 + ...
    // + i, so the texts are row1, row3 and row6.
    EXPECT_EQ(E.Evaluate(field).ToString(), QStringLiteral("row%1").arg(i * (i + 1) / 2));
  }
  // A compile error names its place in the text; a run-time error leaves as the script's.
  try {
    E.Prepare(QStringLiteral("Total +\n  Nope"));
    FAIL() << "no error";
  } catch (const TScriptError& e) {
    EXPECT_EQ(e.Message, QStringLiteral("Undeclared identifier: 'Nope'"));
    // Row and column count from 1 within the expression's own text, not the program's: Nope
    // follows two spaces on the second line.
    EXPECT_EQ(e.Row, 2);
    EXPECT_EQ(e.Col, 3);
  }
  // Total is 6 by now, so the divisor is zero. Preparing still succeeds, because the division
  // happens only on evaluation.
  auto failing = E.Prepare(QStringLiteral("100 div (Total - 6)"));
  EXPECT_THROW(E.Evaluate(failing), TScriptError);
  EXPECT_EQ(E.Evaluate(field).ToString(), QStringLiteral("row6"));  // the others go on
  // Released, recompiled or cleared: the handle is refused, never run against freed code, and
  // a handle made for the new program is not mistaken for it.
  E.Release(failing);
  EXPECT_THROW(E.Evaluate(failing), TScriptError);
  Run("var Name: String; begin Name := 'new'; end.");
  // Prepared before the old handle is tried, so that a new expression exists which the old handle
  // could be confused with.
  auto fresh = E.Prepare(QStringLiteral("Name"));
  EXPECT_THROW(E.Evaluate(field), TScriptError);
  EXPECT_EQ(E.Evaluate(fresh).ToString(), QStringLiteral("new"));
  E.Clear();
  EXPECT_THROW(E.Evaluate(fresh), TScriptError);
  EXPECT_THROW(E.Evaluate(kelvat::pascal::TExpressionHandle()), TScriptError);
}

TEST_F(PascalEngine, IncludesAndUnitsFromTheIncludePath) {
  QTemporaryDir dir;
  // The file is flushed and closed when the lambda returns, so the engine can read it straight
  // afterwards.
  auto write = [&](const char* name, const char* text) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  // The byte order mark is a separate literal because a hex escape takes in every hex digit after
  // it, and the c of const is one.
  write("consts.inc",
        "\xEF\xBB\xBF"
        "const Greeting = 'hi';\n");
  write("helpers.pas",
        "function Shout(const s: String): String; begin Result := UpperCase(s) + '!'; end;\n"
        "begin WriteLn('unit main'); end.");
  // Includes itself, the shortest possible cycle.
  write("loop.inc", "{$INCLUDE loop.inc}");
  E.IncludePath() << dir.path();
  Run("uses 'helpers.pas';\n{$I consts.inc}\nbegin WriteLn(Shout(Greeting)); end.");
  // The unit's main block runs before the program's, so its line comes first.
  EXPECT_EQ(Out, QStringLiteral("unit main\nHI!\n"));
  // Run would assert that the compile succeeds, so the failing source is set and compiled by hand.
  E.SetText(QStringLiteral("{$I loop.inc}\nbegin end."));
  EXPECT_FALSE(E.Compile());
  EXPECT_TRUE(E.ErrorMsg().startsWith(QStringLiteral("Include cycle"))) << E.ErrorMsg().toStdString();
}

TEST_F(PascalEngine, LoadsUtf8FilesSkippingTheByteOrderMark) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("s.pas")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "\xEF\xBB\xBF"
      "begin WriteLn(Length('\xD0\x96\xD0\xB8\xD0\xB2'), ' ', '\xD0\x96\xD0\xB8\xD0\xB2'); end.");
  f.close();
  ASSERT_TRUE(E.LoadFromFile(f.fileName()));
  ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString();
  E.Execute();
  // Length counts characters, not bytes: the three Cyrillic letters take six bytes in UTF-8 but
  // give 3.
  EXPECT_EQ(Out, QStringLiteral("3 \u0416\u0438\u0432\n"));
}

TEST_F(PascalEngine, ShowMessageAndExceptionMessageReachTheHost) {
  QStringList shown;
  // Set before Run, because the messages arrive while the program executes.
  E.SetMessageHandler([&](const QString& s) { shown << s; });
  Run("begin\n  try raise EConvertError.Create('bad'); except ShowMessage(ExceptionMessage); end;\n  "
      "ShowMessage('done');\nend.");
  EXPECT_EQ(shown, (QStringList{QStringLiteral("bad"), QStringLiteral("done")}));
}

TEST_F(PascalEngine, ClearForgetsTheProgram) {
  Run("function F: Integer; begin Result := 1; end; begin end.");
  E.Clear();
  // After Clear, a routine that existed gives the same Null as an unknown name.
  EXPECT_TRUE(E.CallFunction(QStringLiteral("F"), {}).IsNull());
  EXPECT_TRUE(E.ErrorPos().isEmpty());
}

}  // namespace
