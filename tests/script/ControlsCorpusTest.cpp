// Scripts working the controls, forms, the screen and the record grids of fixture applications,
// through the real start-up: the main form loads a fixture folder under fixtures/script (controls,
// grid: forms.xml, tables.ini, a fresh SQLite database), its script runner compiles a script of
// the folder's corpus, and the test calls the script's procedure Run. What Run prints, then one
// line per dialog the user saw, must equal NAME.out. A script's leading comments set the scene:
//   // sql STATEMENT          run on the database before Run
//   // answer result 6        the next message box is answered with that modal result
//   // clipboard TEXT         the clipboard holds TEXT
//   // bytes FILE             after Run, the first bytes of FILE (in the application folder) in hex
//   // text FILE              after Run, the whole text of FILE
//   // after cursor           after Run, the shape of the cursor over the whole application
//   // table FILE             after Run, each row of the HTML table in FILE: its part (caption,
//                             thead, tbody, tfoot) and its cells' texts joined by " | "
// Paths in what the user saw start with APP for the application folder.
#include "../platform/vcl/VclTestSupport.h"

#include "data/DatabaseGlobals.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "platform/db/Connection.h"
#include "script/ScriptBridgeInstaller.h"
#include "script/TfsScript.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>

#include "CorpusFiles.h"

using namespace kelvat;

namespace {

const QString Fixtures = QStringLiteral(KELVAT_FIXTURES "/script/");
const QStringList Applications = {QStringLiteral("controls"), QStringLiteral("grid")};

// "APPLICATION/NAME" for every corpus script of every fixture application.
std::vector<std::string> AllScripts() {
  std::vector<std::string> all;
  for (const QString& app : Applications)
    for (const std::string& name : CorpusScripts(Fixtures + app + QStringLiteral("/corpus")))
      all.push_back(app.toStdString() + '/' + name);
  return all;
}

// The rows of the HTML table in file, one line each; the file must be well-formed.
QString TableRows(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("missing\n");
  QByteArray bytes = f.readAll();
  bytes.replace("<!DOCTYPE html>", "");
  QXmlStreamReader xml(bytes);
  QString out, part, text;
  QStringList cells;
  while (!xml.atEnd()) {
    xml.readNext();
    const QStringView name = xml.name();
    if (xml.isStartElement() && (name == u"thead" || name == u"tbody" || name == u"tfoot")) part = name.toString();
    else if (xml.isStartElement() && (name == u"td" || name == u"th" || name == u"caption")) text.clear();
    else if (xml.isStartElement() && name == u"br") text += u'/';
    else if (xml.isCharacters()) text += xml.text();
    else if (xml.isEndElement() && (name == u"td" || name == u"th")) cells << text.trimmed();
    else if (xml.isEndElement() && name == u"caption") out += QStringLiteral("caption: ") + text.trimmed() + u'\n';
    else if (xml.isEndElement() && name == u"tr") {
      out += part + QStringLiteral(": ") + cells.join(QStringLiteral(" | ")) + u'\n';
      cells.clear();
    }
  }
  if (xml.hasError()) out += QStringLiteral("not well-formed: ") + xml.errorString() + u'\n';
  return out;
}

class ControlsCorpus : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    TestApp();
    InstallScriptBridge();
    FConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", App.filePath(QStringLiteral(".config")).toUtf8());
  }
  void TearDown() override {
    SetOnSQLExceptionHook({});
    while (Screen->FormCount() > 0) delete Screen->Forms(Screen->FormCount() - 1);
    FreeTableDefinitions();
    SetDatabaseConnections(nullptr, nullptr);
    DatabaseFile.clear();
    qputenv("XDG_CONFIG_HOME", FConfigHome);
    QDir::setCurrent(FFolder);
  }
  QTemporaryDir App;
  TScopedRecorder Recorder;
  QByteArray FConfigHome;
  QString FFolder = QDir::currentPath();
};

TEST_P(ControlsCorpus, PrintsWhatItMust) {
  const QString param = QString::fromStdString(GetParam());
  const QString folder = Fixtures + param.section(u'/', 0, 0) + u'/', name = param.section(u'/', 1);
  const QString script = ReadText(folder + QStringLiteral("corpus/") + name + QStringLiteral(".pas"));
  const QString expected = ReadText(folder + QStringLiteral("corpus/") + name + QStringLiteral(".out"));
  ASSERT_FALSE(script.isEmpty());
  ASSERT_FALSE(expected.isEmpty()) << "no " << name.toStdString() << ".out";
  for (const char* file : {"forms.xml", "tables.ini"})
    ASSERT_TRUE(QFile::copy(folder + QLatin1String(file), App.filePath(QLatin1String(file))));
  QDir(App.path()).mkpath(QStringLiteral("Script"));
  QFile source(App.filePath(QStringLiteral("Script/script.pas")));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write(script.toUtf8());
  source.close();
  QDir::setCurrent(App.path());

  auto* main = new TfrmMainKelvat(Application);
  main->SetArguments({QStringLiteral("/opt/kelvat/kelvat"), App.path()});
  main->DoCreate();
  main->Init();
  ASSERT_TRUE(main->Startup().DatabaseReady);
  auto* engine = dynamic_cast<TfsScript*>(main->fsScript);
  ASSERT_NE(engine, nullptr);
  QString printed;
  engine->Engine().SetWriter([&](const QString& text) { printed += text; });

  // Start-up showed nothing: the script compiled and the database opened.
  for (const TUICall& c : Recorder->Calls()) ADD_FAILURE() << c.Kind.toStdString() << ": " << c.Text.toStdString();
  Recorder->Clear();
  static const QRegularExpression directive(QStringLiteral("^// (sql|answer|clipboard|bytes|text|after|table) (.*)$"));
  QStringList dumps, afters, texts, tables;
  for (const QString& line : script.split(u'\n')) {
    const QRegularExpressionMatch m = directive.match(line.trimmed());
    if (!m.hasMatch()) continue;
    if (m.captured(1) == u"sql") ActiveConnection().Execute(m.captured(2));
    else if (m.captured(1) == u"clipboard") Recorder->SetClipboardText(m.captured(2));
    else if (m.captured(1) == u"bytes") dumps << m.captured(2);
    else if (m.captured(1) == u"after") afters << m.captured(2);
    else if (m.captured(1) == u"text") texts << m.captured(2);
    else if (m.captured(1) == u"table") tables << m.captured(2);
    else if (m.captured(2).startsWith(QStringLiteral("result "))) Recorder->AnswerResult(m.captured(2).mid(7).toInt());
  }
  const qsizetype before = Recorder->Calls().size();
  // A modal form the script leaves open is closed, and told, so the test always ends.
  QTimer watchdog;
  watchdog.setInterval(3000);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    for (TForm* form : Screen->FormList())
      if (form->Modal()) {
        printed += QStringLiteral("still modal: %1\n").arg(form->Name());
        form->Close();
      }
  });
  watchdog.start();
  engine->CallFunction(QStringLiteral("Run"), {});
  watchdog.stop();
  for (const TUICall& c : Recorder->Calls().mid(before))
    printed += QStringLiteral("[%1] %2\n")
                   .arg(c.Kind, QStringList{c.Caption, c.Text}
                                    .filter(QRegularExpression(QStringLiteral(".")))
                                    .join(QStringLiteral(" | ")));
  printed.replace(App.path(), QStringLiteral("APP"));
  if (afters.contains(QStringLiteral("cursor"))) {
    const QCursor* cursor = QApplication::overrideCursor();
    printed += QStringLiteral("cursor %1\n").arg(cursor ? int(cursor->shape()) : -1);
  }
  for (const QString& file : dumps) {
    QFile f(App.filePath(file));
    printed += file + u' ' +
               (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(6).toHex(' ')) : QStringLiteral("missing")) +
               u'\n';
  }
  for (const QString& file : texts) printed += file + QStringLiteral(":\n") + ReadText(App.filePath(file));
  for (const QString& file : tables) printed += TableRows(App.filePath(file));
  EXPECT_EQ(printed.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Scripts, ControlsCorpus, ::testing::ValuesIn(AllScripts()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
});

}  // namespace
