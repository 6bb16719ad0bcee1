// The runtime's handlers behind the script interface: objects cross only as live references of
// the right class (a freed object, one of another class or a number in its place is a script
// error, never a stray pointer; run under AddressSanitizer), the registry's root key compares
// with the HKEY_ constants, and the globals bound to existing bodies answer as those do.
#include "ScriptHarness.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../platform/rtl/QtPrinters.h"

using namespace kelvat;

namespace {

// Runs small scripts on the real engine with the runtime's handlers installed and compares the
// text they print. Run compiles a source and executes its main block in one go. Tests that change
// native objects or handlers between script calls use Compile once and then Call, so the script's
// variables and compiled accesses live on from call to call. The harness appends an uncaught
// script error to the printed text, so one comparison covers both results. Native objects are put
// in under a name before the script that uses them is compiled.
class ScriptHandlers : public ::testing::Test, public TScriptHarness {
protected:
  void SetUp() override { InstallScriptRuntime(); }
  void Compile(const QString& source) {
    E.SetText(source);
    // ASSERT_TRUE returns from this helper only: after a failed compile the test is marked as
    // failed, but the caller carries on.
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
  }
  QString Run(const QString& source) {
    Out.clear();
    Compile(source);
    return Executed();
  }
};

// R and Other refer to the same object. Freeing it through R makes Other compare equal to nil as
// well, so a copied reference does not keep the old pointer usable. Free on a nil reference is an
// error here too, unlike in Delphi, where it does nothing.
TEST_F(ScriptHandlers, AFreedObjectIsNilAndItsUseAScriptError) {
  EXPECT_EQ(Run(QStringLiteral("var R, Other: TRegExp;\n"
                               "begin\n"
                               "  R := TRegExp.Create('a+'); Other := R;\n"
                               "  R.InputString := 'baa'; WriteLn(R.Exec, ' ', R.InputString);\n"
                               "  R.Free;\n"
                               "  WriteLn(Assigned(Other), ' ', Other = nil);\n"
                               "  try WriteLn(Other.Exec); except WriteLn(ExceptionMessage); end;\n"
                               "  try Other.Free; except WriteLn(ExceptionMessage); end;\n"
                               "end.")),
            QStringLiteral("TRUE baa\nFALSE TRUE\n"
                           "Access violation: 'Exec' of a nil object\n"
                           "Access violation: 'Free' of a nil object\n"));
}

TEST_F(ScriptHandlers, AComponentFreedByItsOwnerIsNilToTheScript) {
  // Allocated with new because the test deletes it midway, while the script still holds a
  // reference to the port it owns.
  auto* holder = new TComponent(nullptr);
  E.Host().AddObject(QStringLiteral("Holder"), holder, QStringLiteral("TComponent"));
  Compile(
      QStringLiteral("var P: TComPort;\n"
                     "procedure MakePort; begin P := TComPort.Create(Holder); end;\n"
                     "procedure UsePort;\n"
                     "begin try WriteLn(P.Connected); except WriteLn(ExceptionMessage); end; end;\n"
                     "procedure FreePort;\n"
                     "begin try P.Free; except WriteLn(ExceptionMessage); end; end;\n"
                     "begin end."));
  E.Execute();
  Call("MakePort");
  // Shows that the port made by the script really belongs to the holder; without that, deleting
  // the holder would prove nothing about P.
  EXPECT_EQ(holder->ComponentCount(), 1);
  EXPECT_EQ(Call("UsePort"), QStringLiteral("FALSE\n"));
  delete holder;  // frees the port it owns
  // The message gives the property's name in capitals, whereas the method name Free appears as
  // written.
  EXPECT_EQ(Call("UsePort"), QStringLiteral("Access violation: 'CONNECTED' of a nil object\n"));
  // The port is already gone, so Free must end in a script error instead of deleting it a second
  // time.
  EXPECT_EQ(Call("FreePort"), QStringLiteral("Access violation: 'Free' of a nil object\n"));
}

// V is a Variant, so the compiler accepts the call with either value and the check happens when
// GetComPorts is called. An object of the wrong class and a plain number fail with different
// messages.
TEST_F(ScriptHandlers, AnObjectArgumentOfAnotherClassOrANumberIsAnError) {
  struct TCase {
    const char* Argument;
    const char* Message;
  };
  const TCase cases[] = {
      {"V := TRegExp.Create('x')", "Access violation"},  // not a string list
      {"V := 12345", "Could not convert variant of type (Integer) into type (Object)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Argument);
    // The script cleans up after itself: VarType 3 is an integer, so 12345 is skipped and only the
    // TRegExp is freed. As "taken" would be printed before the message, the expected single line
    // also shows that the call did not return normally.
    EXPECT_EQ(Run(QStringLiteral("var P: TComPort; V: Variant;\n"
                                 "begin P := TComPort.Create(nil); %1;\n"
                                 "  try P.GetComPorts(V); WriteLn('taken');\n"
                                 "  except WriteLn(ExceptionMessage); end;\n"
                                 "  P.Free; if VarType(V) <> 3 then TRegExp(V).Free;\n"
                                 "end.")
                      .arg(QString::fromLatin1(c.Argument))),
              QString::fromLatin1(c.Message) + u'\n');
  }
}

TEST_F(ScriptHandlers, TheRootKeyComparesWithTheRegistryConstants) {
  TRegistry registry;
  E.Host().AddObject(QStringLiteral("Reg"), &registry, QStringLiteral("TRegistry"));
  // HKEY_CURRENT_USER is 0x80000001, which read as a signed 32-bit integer is -2147483648 + 1 =
  // -2147483647. Property and constant must both take this signed form, or the comparison in the
  // script would be false.
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  WriteLn(Reg.RootKey = HKEY_CURRENT_USER, ' ', Reg.RootKey);\n"
                               "  Reg.RootKey := HKEY_LOCAL_MACHINE;\n"
                               "  WriteLn(Reg.RootKey = HKEY_LOCAL_MACHINE);\n"
                               "end.")),
            QStringLiteral("TRUE -2147483647\nTRUE\n"));
  // Read from the native object, to show that the script's assignment reached it.
  EXPECT_EQ(registry.RootKey(), HKEY_LOCAL_MACHINE);
}

TEST_F(ScriptHandlers, GlobalsBoundToExistingBodiesAnswerAsThoseDo) {
  struct TCase {
    const char* Expression;
    const char* Printed;
  };
  // Several rows sit on an edge. PosEx counts from 1 and starts at position 3, so it passes over
  // the "b" at 2 and finds the one at 4. February 2024 has 29 days, which gives the 29 of
  // DaysBetween and the day to which IncMonth cuts January 31. In Pascal 'it''s' is the text it's,
  // so the printed it''s has its quote doubled by the function.
  const TCase cases[] = {
      {"ToWords(21.05)", "Twenty one dollars and 05 cents"},
      {"escape_special_characters('it''s')", "it''s"},
      {"ReplaceStr('a-b-c', '-', '+')", "a+b+c"},
      {"PosEx('b', 'abcb', 3)", "4"},
      {"Length(SplitString('a,b;c', ',;'))", "3"},
      {"DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1))", "29"},
      {"FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 1, 31), 1))", "2024-02-29"},
      {"ExtractFileExt('C:\\dir\\file.txt')", ".txt"},
      {"IntToHex(255, 4)", "00FF"},
      {"FloatToStr(Power(2, 10))", "1024"},
      {"GetFileSize('/nonexistent/file')", "-1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(Run(QStringLiteral("begin WriteLn(%1); end.").arg(QString::fromLatin1(c.Expression))),
              QString::fromUtf8(c.Printed) + u'\n');
  }
}

// Entry 0 is the whole match and the groups follow, so two groups give a Count of 3. Exec finds
// 12-34 and each ExecNext moves on to the next match, here 5-6; the loop therefore prints before
// its until condition replaces the list.
TEST_F(ScriptHandlers, ARegularExpressionsMatchIsAStringListOfTheMatchAndItsGroups) {
  EXPECT_EQ(
      Run(QStringLiteral("var R: TRegExp;\n"
                         "begin R := TRegExp.Create('(\\d+)-(\\d+)'); R.InputString := 'call 12-34, 5-6';\n"
                         "  if R.Exec then\n"
                         "    repeat WriteLn(R.Match.Count, ' ', R.Match[0], ' ', R.Match[2]); until not R.ExecNext;\n"
                         "  R.Free; end.")),
      QStringLiteral("3 12-34 34\n3 5-6 6\n"));
}

TEST_F(ScriptHandlers, AFolderPackedAndUnpackedKeepsItsFilesAndSubFolders) {
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(dir.filePath(name)).path());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(QStringLiteral("src/a.txt"), "first");
  write(QStringLiteral("src/sub/b.txt"), "second");
  QDir().mkpath(dir.filePath(QStringLiteral("src/empty")));
  // The printed text is not compared: a script error would show below as files that read
  // "missing".
  Run(QStringLiteral("begin\n"
                     "  CompressDirectory('%1/src/', '%1/all.pack'); DecompressFiles('%1/all.pack', '%1/out');\n"
                     "  CompressFile('%1/src/sub/b.txt', '%1/one.pack'); DecompressFiles('%1/one.pack', '%1/single');\n"
                     "end.")
          .arg(dir.path()));
  auto read = [&](const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
  };
  EXPECT_EQ(read(QStringLiteral("out/a.txt")), QByteArray("first"));
  EXPECT_EQ(read(QStringLiteral("out/sub/b.txt")), QByteArray("second"));
  // Packing keeps files and the folders leading to them; a folder without files does not come
  // back.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/empty"))));
  // A file packed by itself is stored without its folders: src/sub/b.txt comes out directly under
  // single.
  EXPECT_EQ(read(QStringLiteral("single/b.txt")), QByteArray("second"));
}

}  // namespace

// A compiled access keeps the handler it found: rows added or replaced after the script has run
// serve its next calls, and a member that had no handler yet gets the one added for it.
TEST_F(ScriptHandlers, RowsAddedAfterACallServeTheNextCall) {
  class TProbe : public TObject {
  public:
    int Value = 0;
  } probe;
  // These rows only declare the members, which is enough for the script to compile. Without
  // handlers in the dispatcher, using them fails at run time, as the first call shows.
  E.Host()
      .AddClass(QStringLiteral("TProbe"), QString())
      .AddProperty(QStringLiteral("Value"), QStringLiteral("Integer"))
      .AddMethod(QStringLiteral("function Twice(n: Integer): Integer"));
  E.Host().AddObject(QStringLiteral("P"), &probe, QStringLiteral("TProbe"));
  Compile(
      QStringLiteral("procedure Probe; begin P.Value := P.Value + 1; WriteLn(P.Value, ' ', P.Twice(P.Value)); end;\n"
                     "begin end."));
  EXPECT_EQ(Call("Probe").toStdString(), "script error: TProbe.VALUE is not available");
  // Makes a getter that adds a fixed amount to the stored value, so the printed number tells which
  // getter answered.
  auto get = [](int plus) { return [plus](TObject* o) { return TVariant(static_cast<TProbe*>(o)->Value + plus); }; };
  Dispatcher.AddProperty(QStringLiteral("TProbe"), QStringLiteral("Value"), get(0),
                         [](TObject* o, const TVariant& v) { static_cast<TProbe*>(o)->Value = v.ToInteger(); });
  Dispatcher.AddMethod(QStringLiteral("TProbe"), QStringLiteral("Twice"),
                       [](TObject*, QList<TVariant>& a) { return TVariant(a.value(0).ToInteger() * 2); });
  // The script is not compiled again. Value goes from 0 to 1 and Twice doubles it, hence "1 2";
  // the next call continues from the stored 1.
  EXPECT_EQ(Call("Probe").toStdString(), "1 2\n");
  EXPECT_EQ(Call("Probe").toStdString(), "2 4\n");
  // Enough rows to make the tables grow, moving their entries.
  for (int i = 0; i < 500; ++i)
    Dispatcher.AddMethod(QStringLiteral("TOther%1").arg(i), QStringLiteral("Run"),
                         [](TObject*, QList<TVariant>&) { return TVariant(); });
  EXPECT_EQ(Call("Probe").toStdString(), "3 6\n");
  // The same row again with other code: the next access runs the new code.
  Dispatcher.AddProperty(QStringLiteral("TProbe"), QStringLiteral("Value"), get(100));
  // The stored value is 3. The new getter reads 103, the script stores 104 and reads it back as
  // 204, which Twice makes 408. The row was replaced with a getter alone, yet the assignment still
  // works, so the earlier setter stays in force.
  EXPECT_EQ(Call("Probe").toStdString(), "204 408\n");
}
