// The main form's engine component as the rest of the runtime uses it after start-up: calls of
// the script's routines by name (var arguments written back, Null for a name the script lacks),
// and run-time errors leaving as the class library's exceptions, so the program's handlers see
// them.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "script/Script.h"
#include "script/TfsScript.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kelvat;

namespace {

class EngineComponentTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto recorder = std::make_unique<TRecorderUserInterface>();
    UIRecorder = recorder.get();
    SetUserInterface(std::move(recorder));
  }
  void TearDown() override { SetUserInterface(nullptr); }

  // Runs the script through the runner, as start-up does.
  void Start(const QByteArray& script, QList<TForm*> forms = {}) {
    ASSERT_TRUE(App.isValid());
    QDir(App.path()).mkpath(QStringLiteral("Script"));
    QFile f(App.filePath(QStringLiteral("Script/script.pas")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    TScriptContext context;
    context.AppFolder = App.path() + QLatin1Char('/');
    context.Arguments = Arguments;
    context.Forms = [forms] { return forms; };
    TScript(Engine, std::move(context)).RunScript();
  }

  QTemporaryDir App;
  QStringList Arguments = {QStringLiteral("kelvat")};
  TfsScript Engine{nullptr};
  TRecorderUserInterface* UIRecorder = nullptr;
};

}  // namespace

TEST_F(EngineComponentTest, ProceduresOfAnEmptyMainBlockAnswerByName) {
  Start(
      "procedure dbOnClick(Sender: String; var Cancel: Boolean);\n"
      "begin\n  Cancel := Sender = 'btnSave';\nend;\n"
      "function Twice(N: Integer): Integer;\nbegin\n  Result := N * 2;\nend;\n"
      "begin\nend.");
  EXPECT_TRUE(UIRecorder->Calls().isEmpty());
  QList<TVariant> args = {TVariant(QStringLiteral("btnSave")), TVariant(false)};
  CallScript1(&Engine, QStringLiteral("DBONCLICK"), args);
  EXPECT_TRUE(args.at(1).ToBoolean());
  EXPECT_EQ(CallScript(&Engine, QStringLiteral("Twice"), {TVariant(21)}).ToInteger(), 42);
  EXPECT_TRUE(CallScript(&Engine, QStringLiteral("NoSuchRoutine"), {}).IsNull());
}

TEST_F(EngineComponentTest, FormsThatExistReachTheScriptByName) {
  TForm form(nullptr);
  form.SetName(QStringLiteral("frmOrders"));
  auto* label = new TLabel(&form);
  label->SetName(QStringLiteral("lblTotal"));
  label->SetCaption(QStringLiteral("before"));
  Start("begin\n  frmOrders.lblTotal.Caption := 'after ' + frmOrders.Name;\nend.", {&form});
  EXPECT_TRUE(UIRecorder->Calls().isEmpty()) << UIRecorder->Messages().join('|').toStdString();
  EXPECT_EQ(label->Caption(), QStringLiteral("after frmOrders"));
}

TEST_F(EngineComponentTest, RunTimeErrorsLeaveAsExceptions) {
  // The main block's error leaves the runner for start-up to handle.
  EXPECT_THROW(Start("var A: Integer;\nbegin\n  A := 0;\n  A := 10 div A;\nend."), Exception);
  Start("procedure Boom;\nbegin\n  raise Exception.Create('boom');\nend;\nbegin end.");
  try {
    CallScript(&Engine, QStringLiteral("Boom"), {});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("boom"));
  }
}

TEST(ScriptCalls, AStandInEngineAnswersNull) {
  TComponent standIn(nullptr);
  QList<TVariant> args = {TVariant(1)};
  EXPECT_TRUE(CallScript(&standIn, QStringLiteral("Anything"), args).IsNull());
  EXPECT_TRUE(CallScript1(&standIn, QStringLiteral("Anything"), args).IsNull());
}

// A "/debug" run writes the compiled cache; an application shipped with the cache alone runs it:
// its main block, globals and routines are those of the source it was made from.
TEST_F(EngineComponentTest, CacheAloneRunsWhatTheDebugRunCompiled) {
  Arguments = {QStringLiteral("kelvat"), QStringLiteral("/debug")};
  Start(
      "var Started: Integer;\n"
      "function Probe(N: Integer): Integer;\nbegin\n  Result := Started + N;\nend;\n"
      "begin\n  Started := 40;\nend.");
  const QString cache = App.filePath(QStringLiteral("Script/script.dcu"));
  ASSERT_TRUE(QFileInfo(cache).size() > 0);
  ASSERT_TRUE(QFile::remove(App.filePath(QStringLiteral("Script/script.pas"))));

  TfsScript shipped{nullptr};
  TScriptContext context;
  context.AppFolder = App.path() + QLatin1Char('/');
  context.Arguments = {QStringLiteral("kelvat")};
  TScript(shipped, std::move(context)).RunScript();
  EXPECT_TRUE(UIRecorder->Calls().isEmpty());
  EXPECT_EQ(CallScript(&shipped, QStringLiteral("Probe"), {TVariant(2)}).ToInteger(), 42);

  // A damaged cache loads nothing and runs nothing, and says so by no routine answering.
  QFile damaged(cache);
  ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
  damaged.seek(damaged.size() / 2);
  damaged.write("\xff\xff\xff\xff");
  damaged.close();
  TfsScript broken{nullptr};
  TScriptContext again;
  again.AppFolder = App.path() + QLatin1Char('/');
  again.Arguments = {QStringLiteral("kelvat")};
  TScript(broken, std::move(again)).RunScript();
  EXPECT_TRUE(CallScript(&broken, QStringLiteral("Probe"), {TVariant(2)}).IsNull());
}
