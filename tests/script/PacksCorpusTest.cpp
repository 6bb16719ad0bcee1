// Application scripts using the engine's standard classes, run through the main form's engine as
// the script runner sets it up. Each script in fixtures/script/packs prints what it did; the test
// then adds one line per dialog the user saw, and the whole must equal NAME.out. A script's
// leading comments set the scene:
//   // answer result 6        the next message box is answered with that modal result
//   // answer input Alice     the next input box is confirmed with that text
//   // answer cancel          the next input or file dialog is cancelled
//   // answer file NAME       the next file dialog picks NAME in the application folder
//   // sql STATEMENT          run on the application's SQLite database before the script
//   // dataset NAME: SELECT   the query's rows as a data set the script sees by NAME
#include "platform/db/DataSet.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/Script.h"
#include "script/ScriptInterface.h"
#include "script/TfsScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "CorpusFiles.h"

using namespace kelvat;

namespace {

QString DialogKind(TMsgDlgType icon) {
  switch (icon) {
    case TMsgDlgType::mtInformation: return QStringLiteral("information");
    case TMsgDlgType::mtWarning: return QStringLiteral("warning");
    case TMsgDlgType::mtError: return QStringLiteral("error");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("confirmation");
    case TMsgDlgType::mtNone: break;
  }
  return QStringLiteral("plain");
}

// What the user saw, one line per call: its kind, caption or title, text and the rest that tells.
QString UserLine(const TUICall& c) {
  QString line = QStringLiteral("[%1] ").arg(c.Kind);
  if (c.Kind == u"MessageDlg")
    line += QStringLiteral("%1 | %2 | %3 | buttons %4").arg(c.Caption, c.Text, DialogKind(c.Icon)).arg(c.Buttons);
  else if (c.Kind == u"InputQuery") line += QStringLiteral("%1 | %2 | %3").arg(c.Caption, c.Text, c.Value);
  else if (c.Kind == u"OpenFileDialog" || c.Kind == u"SaveFileDialog")
    line += QStringLiteral("%1 | %2").arg(c.Caption, c.Value);
  else
    line += QStringList{c.Caption, c.Text}.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral(" | "));
  return line;
}

class PacksCorpus : public ::testing::TestWithParam<std::string> {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "packs_corpus_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
};

TEST_P(PacksCorpus, PrintsWhatItMust) {
  const QString name = QString::fromStdString(GetParam());
  const QString fixtures = QStringLiteral(KELVAT_FIXTURES "/script/packs/");
  const QString script = ReadText(fixtures + name + QStringLiteral(".pas"));
  const QString expected = ReadText(fixtures + name + QStringLiteral(".out"));
  ASSERT_FALSE(script.isEmpty());
  ASSERT_FALSE(expected.isEmpty()) << "no " << name.toStdString() << ".out";

  QTemporaryDir app;
  ASSERT_TRUE(app.isValid());
  QDir(app.path()).mkpath(QStringLiteral("Script"));
  QFile source(app.filePath(QStringLiteral("Script/script.pas")));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write(script.toUtf8());
  source.close();
  // Relative file names of the script land in the application folder.
  const QString previousFolder = QDir::currentPath();
  QDir::setCurrent(app.path());

  TScopedRecorder recorder;
  std::unique_ptr<TSQLiteConnection> database;
  std::vector<std::unique_ptr<TDataSet>> dataSets;
  QList<QPair<QString, TDataSet*>> objects;
  static const QRegularExpression directive(QStringLiteral("^// (answer|sql|dataset) ?(\\S*)(?: (.*))?$"));
  for (const QString& line : script.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = directive.match(line.trimmed());
    if (!m.hasMatch()) continue;
    const QString what = m.captured(1), first = m.captured(2), rest = m.captured(3);
    if (what == u"answer") {
      if (first == u"result") recorder->AnswerResult(rest.toInt());
      else if (first == u"input") recorder->AnswerInput(rest);
      else if (first == u"cancel") recorder->AnswerCancel();
      else if (first == u"file") recorder->AnswerFile(app.filePath(rest));
      continue;
    }
    if (!database) {
      database = std::make_unique<TSQLiteConnection>();
      database->SetDatabase(app.filePath(QStringLiteral("app.sqlite")));
      database->Open();
    }
    if (what == u"sql") {
      database->Execute((first + QLatin1Char(' ') + rest).trimmed());
    } else {
      dataSets.push_back(database->Query(rest));
      objects.append({first.chopped(1), dataSets.back().get()});
    }
  }

  TfsScript engine(nullptr);
  QString printed;
  engine.Engine().SetWriter([&](const QString& text) { printed += text; });
  TScriptContext context;
  context.AppFolder = app.path() + QLatin1Char('/');
  context.Arguments = {QStringLiteral("kelvat")};
  // The runtime's interface too, as start-up registers it, so the packs are seen beside it.
  context.Registration = [&](IScriptEngine&) {
    RegisterScriptInterface(engine.Engine().Host(), [](const QString& objectName) -> TObject* {
      return objectName == u"Screen" ? Screen : nullptr;
    });
    for (const auto& [objectName, dataSet] : objects)
      engine.Engine().Host().AddObject(objectName, dataSet, QStringLiteral("TDataSet"));
  };
  try {
    TScript(engine, std::move(context)).RunScript();
  } catch (const Exception& e) {
    printed += QStringLiteral("escaped: %1: %2\n").arg(e.ClassName(), e.Message());
  }
  QDir::setCurrent(previousFolder);
  for (const TUICall& c : recorder->Calls()) printed += UserLine(c) + QLatin1Char('\n');
  EXPECT_EQ(printed.toStdString(), expected.toStdString());
  EXPECT_EQ(recorder->PendingAnswers(), 0) << "answers the script never asked for";
}

INSTANTIATE_TEST_SUITE_P(Scripts, PacksCorpus,
                         ::testing::ValuesIn(CorpusScripts(QStringLiteral(KELVAT_FIXTURES "/script/packs"))),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
