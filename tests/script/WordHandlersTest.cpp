// The script's TWord over a fake word-processor helper: a script's calls reach the helper argument
// for argument with the declared defaults, results and errors come back to the script, and Free
// ends the helper.
#include "PeerProcess.h"
#include "platform/office/Word.h"
#include "platform/pascal/Engine.h"
#include "platform/pascal/ScriptError.h"
#include "script/RuntimeHandlers.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"
#include "script/packs/Packs.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kelvat;

namespace {

TEST(WordHandlers, AScriptDrivesTheWordProcessorThroughItsMembers) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("requests.log"));
  TOfficeHelperCommand command;
  command.Program = kelvat::test::DebianPython();
  command.Arguments = {QStringLiteral(KELVAT_SOURCE_DIR "/tests/platform/office/fake_word_helper.py"),
                       QStringLiteral("--log"), log};
  TWord::SetDefaultCommandForTests(command);

  pascal::TPascalEngine engine;
  TScriptDispatcher dispatcher(engine.Host());
  dispatcher.Install();
  AddRuntimeHandlers(dispatcher, {});
  packs::RegisterStandardPacks(engine.Host());
  RegisterScriptInterface(engine.Host(), {});
  QString out;
  // The lambda holds a reference to out, so out must stay alive for as long as the engine may
  // write.
  engine.SetWriter([&out](const QString& s) { out += s; });
  engine.SetText(
      QStringLiteral("var W: TWord;\n"
                     "begin\n"
                     "  W := TWord.Create;\n"
                     "  W.Open('/d/a.docx'); W.Open('/d/b.docx', True);\n"
                     "  WriteLn(W.DocumentsCount, ' ', W.GetDocumentName(2), ' ', Length(W.ActiveDocumentText));\n"
                     "  WriteLn(W.FindAndReplace('First', 'x'), ' ', W.FindAndReplace('Third', 'x', False));\n"
                     "  W.SetRange(2, 4); W.RangeInsertAfter('a'); W.Insert('i', 1);\n"
                     "  try W.Open('/d/missing.docx'); except WriteLn(ExceptionMessage); end;\n"
                     "  W.Free;\n"
                     "end."));
  ASSERT_TRUE(engine.Compile()) << engine.ErrorMsg().toStdString();
  try {
    // The script catches the error of the missing document itself. Any other script error lands in
    // the handler below, which records a failure and lets the test go on to restore the default
    // command.
    engine.Execute();
  } catch (const pascal::TScriptError& e) {
    ADD_FAILURE() << e.Message.toStdString();
  }
  // The command is static state of TWord, so it is cleared for the tests that run after this one
  // in the same process.
  TWord::SetDefaultCommandForTests(std::nullopt);
  EXPECT_EQ(out, QStringLiteral("2 Doc2.docx 13\nTRUE FALSE\nCannot open \"/d/missing.docx\"\n"));

  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList requests;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    if (request.isEmpty()) {
      // Lines that are not JSON objects, such as start and eof, are kept as they are; the empty
      // piece after the last newline is dropped.
      if (!line.isEmpty()) requests << QString::fromUtf8(line);
      continue;
    }
    QJsonObject args = request.value(QStringLiteral("args")).toObject();
    args.remove(QStringLiteral("ansi"));
    // QJsonObject keeps its keys sorted, which is why "all" stands before "find" in the expected
    // lines whatever order the helper received.
    requests << request.value(QStringLiteral("op")).toString() + u' ' +
                    QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
  }
  // SetRange sends nothing of its own: the range 2 to 4 shows up only as position 4 of the insert
  // after it.
  EXPECT_EQ(requests, (QStringList{
                          QStringLiteral("start"),
                          QStringLiteral(R"(open {"file":"/d/a.docx","readOnly":false})"),
                          QStringLiteral(R"(open {"file":"/d/b.docx","readOnly":true})"),
                          QStringLiteral("count {}"),
                          QStringLiteral(R"(name {"index":2})"),
                          QStringLiteral("text {}"),
                          QStringLiteral(R"(replace {"all":true,"find":"First","replace":"x"})"),
                          QStringLiteral(R"(replace {"all":false,"find":"Third","replace":"x"})"),
                          QStringLiteral(R"(insert {"pos":4,"text":"a"})"),
                          QStringLiteral(R"(insert {"pos":1,"text":"i"})"),
                          QStringLiteral(R"(open {"file":"/d/missing.docx","readOnly":false})"),
                          QStringLiteral("eof"),
                      }));
}

}  // namespace
