// The runner's rules on a fake engine that records what it is asked: which of the source and
// the cache is read, when the cache is written, how a compile error is shown and reported, and
// the order of the registration steps.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/Script.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kelvat;

namespace {

// Drives TScript's RunScript over a temporary application folder and checks which steps it took
// and in what order. The fake engine logs the calls it gets, apart from the two error getters, and
// its switches make loading or compiling fail. The fixture puts script.pas and script.dcu into
// place, runs the script, and then compares the engine's log, the recorded user interface calls,
// the errors sent through the context and the cache file. The engine outlives a single run, so a
// test that runs twice clears the log in between. ParseErrorPos is checked by itself, without the
// fixture.
class TFakeEngine : public IScriptEngine {
public:
  QStringList Log;
  bool CompileSucceeds = true;
  bool LoadSucceeds = true;
  QString Msg = QStringLiteral("Undeclared identifier: 'x'");
  QString Pos = QStringLiteral("3:7");

  void Clear() override { Log << "Clear"; }
  void AddForm(TForm*) override { Log << "AddForm"; }
  void AddIncludeFolder(const QString& folder) override { Log << "Include " + folder; }
  bool LoadFromFile(const QString& path) override {
    // The file name alone is logged because the temporary folder's path differs from run to run.
    // Its letter case is kept, which shows which file on disk was picked.
    Log << "Load " + QFileInfo(path).fileName();
    return LoadSucceeds;
  }
  void SetText(const QString& text) override { Log << "Text " + text; }
  bool SetILCode(const QByteArray& code) override {
    Log << "SetILCode " + QString::fromUtf8(code);
    return true;
  }
  bool GetILCode(QByteArray& code) override {
    Log << "GetILCode";
    // Differs from the "old code" that tests put in the cache, so the file's content tells whether
    // the runner rewrote it with the engine's code.
    code = "fresh code";
    return true;
  }
  bool Compile() override {
    Log << "Compile";
    return CompileSucceeds;
  }
  QString ErrorMsg() const override { return Msg; }
  QString ErrorPos() const override { return Pos; }
  void Execute() override { Log << "Execute"; }
};

class RunnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(App.isValid());
    auto recorder = std::make_unique<TRecorderUserInterface>();
    // The raw pointer has to be taken before the move: afterwards the local unique_ptr is empty,
    // and the tests read the recorder through UIRecorder.
    UIRecorder = recorder.get();
    SetUserInterface(std::move(recorder));
  }
  void TearDown() override { SetUserInterface(nullptr); }

  QString ScriptFile(const char* name) const { return App.filePath(QStringLiteral("Script/") + name); }
  void Write(const char* name, const QByteArray& bytes) {
    // The folder comes into being with the first Write. A test that writes nothing therefore
    // starts without a Script folder, which NoScriptFilesCompilesNothing relies on.
    QDir(App.path()).mkpath(QStringLiteral("Script"));
    QFile f(ScriptFile(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Cache() const {
    QFile f(ScriptFile("script.dcu"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  // Runs the script with a command line of program name, optional switch and application folder.
  // An empty argument is left out rather than passed on as an empty string, so the folder then
  // comes directly after the name. Exceptions from RunScript reach the caller, as the file failure
  // test needs.
  void Run(const QString& firstArgument = QString()) {
    TScriptContext context;
    context.AppFolder = App.path() + QLatin1Char('/');
    context.Arguments = {QStringLiteral("kelvat")};
    if (!firstArgument.isEmpty()) context.Arguments << firstArgument;
    context.Arguments << App.path();
    context.SendError = [this](const QString& msg, int row, int column) {
      // Joins the three values into one string for comparison: the engine's default error at 3:7
      // is kept as "Undeclared identifier: 'x'|3|7".
      Sent << QStringLiteral("%1|%2|%3").arg(msg).arg(row).arg(column);
    };
    // Each run gets a new TScript, so only the fixture's engine, its recorded traces and the files
    // on disk carry over to the next run.
    TScript(Engine, std::move(context)).RunScript();
  }

  QTemporaryDir App;
  TFakeEngine Engine;
  TRecorderUserInterface* UIRecorder = nullptr;
  QStringList Sent;
};

}  // namespace

// A source is loaded whenever it exists, and the cache is then left unread. Only an exact "/debug"
// with a source fetches the compiled code and rewrites the cache. With the cache alone, a stub
// program text is set before the cached code, and Compile still comes before Execute.
TEST_F(RunnerTest, SourceAndCacheRules) {
  const struct {
    const char* Name;
    bool Source, Cache;
    const char* Argument;
    QStringList Steps;  // after the include folder
    QByteArray CacheAfter;
  } cases[] = {
      {"source alone", true, false, "", {"Load script.pas", "Compile", "Execute"}, "<none>"},
      {"source wins over cache", true, true, "", {"Load script.pas", "Compile", "Execute"}, "old code"},
      {"debug run rewrites cache",
       true,
       true,
       "/debug",
       {"Load script.pas", "Compile", "GetILCode", "Execute"},
       "fresh code"},
      {"debug run writes a first cache",
       true,
       false,
       "/debug",
       {"Load script.pas", "Compile", "GetILCode", "Execute"},
       "fresh code"},
      {"other letter case is no debug run",
       true,
       true,
       "/DEBUG",
       {"Load script.pas", "Compile", "Execute"},
       "old code"},
      {"cache alone is loaded and run",
       false,
       true,
       "",
       {"Text begin end.", "SetILCode old code", "Compile", "Execute"},
       "old code"},
      {"cache alone is not rewritten in debug",
       false,
       true,
       "/debug",
       {"Text begin end.", "SetILCode old code", "Compile", "Execute"},
       "old code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // All rows share one application folder, so the files of the row before must go or they would
    // count as present in this one.
    QDir(App.filePath("Script")).removeRecursively();
    Engine.Log.clear();
    if (c.Source) Write("script.pas", "begin end.");
    if (c.Cache) Write("script.dcu", "old code");
    Run(QString::fromLatin1(c.Argument));
    QStringList expected = {"Clear", "Include " + App.filePath("Script") + "/"};
    expected << c.Steps;
    EXPECT_EQ(Engine.Log, expected);
    EXPECT_EQ(Cache(), c.CacheAfter);
    EXPECT_TRUE(UIRecorder->Calls().isEmpty());
  }
}

// The script's folder and files are found in any letter case, as the designer's file system
// found them, and the cache is written beside the source found.
TEST_F(RunnerTest, ScriptFilesAreFoundInAnyLetterCase) {
  QDir(App.path()).mkpath(QStringLiteral("script"));
  QFile source(App.filePath("script/Script.pas"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  // The file stays empty because the fake engine never opens it; only its presence and its name
  // matter.
  source.close();
  Run(QStringLiteral("/debug"));
  EXPECT_EQ(Engine.Log, QStringList({"Clear", "Include " + App.filePath("script") + "/", "Load Script.pas", "Compile",
                                     "GetILCode", "Execute"}));
  // The new cache is named script.dcu in small letters although the source is Script.pas; only the
  // folder follows the spelling found.
  EXPECT_TRUE(QFile::exists(App.filePath("script/script.dcu")));
}

// A cache that is a link out of the folder is replaced by the "/debug" run; its target is never
// written.
TEST_F(RunnerTest, DebugRunReplacesACacheLinkAndLeavesItsTarget) {
  QTemporaryDir outside;
  const QString target = outside.filePath("elsewhere.dcu");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not ours");
  }
  Write("script.pas", "begin end.");
  ASSERT_TRUE(QFile::link(target, ScriptFile("script.dcu")));
  Run(QStringLiteral("/debug"));
  // Checked apart from the content, because Cache() reads through a link: "fresh code" alone would
  // not show that the link itself was replaced.
  EXPECT_FALSE(QFileInfo(ScriptFile("script.dcu")).isSymLink());
  EXPECT_EQ(Cache(), "fresh code");
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "not ours");
}

// Even "/debug" neither compiles nor shows anything when there is no script, and the include
// folder is added only if it exists.
TEST_F(RunnerTest, NoScriptFilesCompilesNothing) {
  Run(QStringLiteral("/debug"));
  EXPECT_EQ(Engine.Log, QStringList{"Clear"});
  // A Script folder without either file is only added to the include path.
  QDir(App.path()).mkpath(QStringLiteral("Script"));
  Engine.Log.clear();
  Run();
  EXPECT_EQ(Engine.Log, QStringList({"Clear", "Include " + App.filePath("Script") + "/"}));
  EXPECT_TRUE(UIRecorder->Calls().isEmpty());
}

TEST_F(RunnerTest, CompileErrorIsShownAndMainBlockNotRun) {
  Write("script.pas", "begin x end.");
  Write("script.dcu", "old code");
  Engine.CompileSucceeds = false;
  // The dialog must appear for all three arguments, while the report to SendError depends on the
  // exact switch. The old cache must survive even the "/debug" run, since the code is fetched only
  // after a successful compile.
  for (const char* argument : {"", "/DEBUG", "/debug"}) {
    SCOPED_TRACE(argument);
    Engine.Log.clear();
    UIRecorder->Clear();
    Sent.clear();
    Run(QString::fromLatin1(argument));
    EXPECT_FALSE(Engine.Log.contains("Execute"));
    EXPECT_FALSE(Engine.Log.contains("GetILCode"));
    EXPECT_EQ(Cache(), "old code");
    // An ASSERT, because first() on the next line must not be called on an empty list.
    ASSERT_EQ(UIRecorder->Calls().size(), 1);
    const TUICall& box = UIRecorder->Calls().first();
    EXPECT_EQ(box.Kind, "MessageDlg");
    EXPECT_EQ(box.Caption, "Script error");
    EXPECT_EQ(box.Text, "Undeclared identifier: 'x' at 3:7");
    EXPECT_EQ(box.Icon, TMsgDlgType::mtError);
    EXPECT_EQ(box.Buttons, TMsgDlgButtons(mbOK));
    // Only an exact "/debug" reports to the designer.
    EXPECT_EQ(Sent, QString(argument) == "/debug" ? QStringList{"Undeclared identifier: 'x'|3|7"} : QStringList{});
  }
}

TEST_F(RunnerTest, FileFailuresLeaveTheRunnerBeforeAnythingRuns) {
  // An unreadable source.
  Write("script.pas", "begin end.");
  // The engine reports the failed load as false; it is the runner that turns this into
  // EFOpenError.
  Engine.LoadSucceeds = false;
  EXPECT_THROW(Run(), EFOpenError);
  EXPECT_FALSE(Engine.Log.contains("Compile"));
  // A cache that cannot be written in a "/debug" run: the main block does not run either.
  Engine.LoadSucceeds = true;
  Engine.Log.clear();
  // A folder under the cache's name makes creating the file fail whatever rights the user has.
  ASSERT_TRUE(QDir(App.path()).mkpath(QStringLiteral("Script/script.dcu")));
  EXPECT_THROW(Run(QStringLiteral("/debug")), EFCreateError);
  EXPECT_FALSE(Engine.Log.contains("Execute"));
  EXPECT_TRUE(UIRecorder->Calls().isEmpty());
}

// A part that is not a number gives -1. Text without a colon counts as a column, so "5" gives row
// -1 and column 5, and in "1:2:3" the row is 1 but what follows is no single number, so the column
// is -1.
TEST(ErrorPosition, RowAndColumnFromPositionText) {
  const struct {
    const char* Text;
    int Row, Column;
  } cases[] = {
      {"12:5", 12, 5}, {"5", -1, 5},  {"", -1, -1},     {"ab:cd", -1, -1},
      {"7:", 7, -1},   {":9", -1, 9}, {"1:2:3", 1, -1}, {"x", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Zero is expected by no row of the table, so an output that ParseErrorPos left unset would be
    // noticed.
    int row = 0, column = 0;
    ParseErrorPos(QString::fromLatin1(c.Text), row, column);
    EXPECT_EQ(row, c.Row);
    EXPECT_EQ(column, c.Column);
  }
}

TEST_F(RunnerTest, RegistrationRunsAfterClearAndBeforeFormsAndFiles) {
  Write("script.pas", "begin end.");
  QStringList order;
  TScriptContext context;
  context.AppFolder = App.path() + QLatin1Char('/');
  context.Arguments = {QStringLiteral("kelvat")};
  context.Registration = [&](IScriptEngine&) {
    order << "interface";
    // Checked inside the callback, because by the time RunScript returns the log also holds the
    // later steps.
    EXPECT_EQ(Engine.Log, QStringList({"Clear"}));
  };
  context.Forms = [&] {
    order << "forms";
    // Null forms are enough here: the fake engine ignores the pointer and logs one "AddForm" for
    // each.
    return QList<TForm*>{nullptr, nullptr};
  };
  TScript(Engine, std::move(context)).RunScript();
  EXPECT_EQ(order, QStringList({"interface", "forms"}));
  EXPECT_EQ(Engine.Log.mid(0, 3), QStringList({"Clear", "AddForm", "AddForm"}));
}
