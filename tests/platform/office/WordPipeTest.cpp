// TWord against a fake helper that speaks the pipe protocol: the requests each operation sends,
// how answers become results and errors, and what happens when the helper dies, hangs or will not
// end: the call raises, nothing it started is left running, and the next call starts afresh.
#include "OfficeProcesses.h"
#include "PeerProcess.h"
#include "platform/office/Word.h"
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

using namespace kelvat;
using kelvat::test::GroupEnds;
using kelvat::test::ProcessEnds;
using kelvat::test::ProcessRunning;

namespace {

// Runs TWord against a scripted helper process and checks both sides of the pipe. Command builds
// the start command with the helper's behaviour in its arguments; the helper writes what it
// receives to a log in the fixture's temporary folder, and Log and Requests read that back. The
// tests then compare the requests, the results or errors TWord gives, and the process ids taken
// before a call with what still runs after it. Those ids have to be read early, since a later call
// may already belong to a new helper.
class WordPipeTest : public ::testing::Test {
protected:
  QTemporaryDir FDir;
  QString LogFile() const { return FDir.filePath(QStringLiteral("requests.log")); }

  // Both parameters go straight into the helper's arguments. The timeouts are upper bounds for a
  // helper that behaves; tests that provoke a hang lower the one concerned to 1000 so that they
  // need not sit out the full time.
  TOfficeHelperCommand Command(const QString& mode = QStringLiteral("answer"), const QString& on = QString()) {
    TOfficeHelperCommand command;
    command.Program = kelvat::test::DebianPython();
    command.Arguments = {
        QStringLiteral("-u"),     QStringLiteral(KELVAT_SOURCE_DIR "/tests/platform/office/fake_word_helper.py"),
        QStringLiteral("--log"),  LogFile(),
        QStringLiteral("--mode"), mode,
        QStringLiteral("--on"),   on};
    command.StartTimeoutMs = 15000;
    command.CallTimeoutMs = 5000;
    command.StopTimeoutMs = 5000;
    return command;
  }

  // The log's lines: "start", each request as sent, "eof".
  QStringList Log() const {
    QFile file(LogFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Keeps the order of the log and drops "start" and "eof", so the request at index i belongs to
  // the i-th operation a test performed.
  QList<QJsonObject> Requests() const {
    QList<QJsonObject> requests;
    for (const QString& line : Log())
      if (line.startsWith(u'{')) requests << QJsonDocument::fromJson(line.toUtf8()).object();
    return requests;
  }
};

QString Op(const QJsonObject& request) { return request.value(QStringLiteral("op")).toString(); }
QJsonObject Args(const QJsonObject& request) { return request.value(QStringLiteral("args")).toObject(); }

// All cases run in order on one TWord, and some rely on what came before: the insert before any
// SetRange must precede the first SetRange, and "range insert after" takes its 7 from the range 3
// to 7 set one case earlier.
TEST_F(WordPipeTest, EachOperationSendsItsRequest) {
  const QString cwd = QDir::currentPath();
  struct TCase {
    const char* What;
    std::function<void(TWord&)> Do;
    const char* Op;
    QJsonObject Args;  // the members the request must carry (others may come too)
  };
  const QString ansi = QString::number(AnsiCodePage());
  const std::vector<TCase> cases = {
      {"open writable by default",
       [](TWord& w) { w.Open(QStringLiteral("a.docx")); },
       "open",
       {{"file", cwd + QStringLiteral("/a.docx")}, {"readOnly", false}, {"ansi", ansi}}},
      {"open read-only, a drive path mapped",
       [](TWord& w) { w.Open(QStringLiteral("C:\\docs\\b.odt"), true); },
       "open",
       {{"file", QStringLiteral("/docs/b.odt")}, {"readOnly", true}}},
      {"new document", [](TWord& w) { w.AddDocument(); }, "add", {}},
      {"from a template",
       [](TWord& w) { w.AddTemplate(QStringLiteral("/t/letter.dotx")); },
       "addTemplate",
       {{"file", QStringLiteral("/t/letter.dotx")}}},
      {"activate", [](TWord& w) { w.ActivateDocument(2); }, "activate", {{"index", 2}}},
      {"insert at a position",
       [](TWord& w) { w.Insert(QStringLiteral("x"), 5); },
       "insert",
       {{"text", QStringLiteral("x")}, {"pos", 5}}},
      {"insert before the document",
       [](TWord& w) { w.InsertBefore(QStringLiteral("head")); },
       "insert",
       {{"text", QStringLiteral("head")}, {"pos", 0}}},
      {"insert after the document",
       [](TWord& w) { w.InsertAfter(QStringLiteral("tail")); },
       "append",
       {{"text", QStringLiteral("tail")}}},
      {"range insert before any SetRange",
       [](TWord& w) { w.RangeInsertBefore(QStringLiteral("r")); },
       "insert",
       {{"pos", 0}}},
      {"range insert before",
       [](TWord& w) {
         // SetRange sends no request of its own, otherwise the count of requests below would
         // exceed the count of cases.
         w.SetRange(3, 7);
         w.RangeInsertBefore(QStringLiteral("b"));
       },
       "insert",
       {{"text", QStringLiteral("b")}, {"pos", 3}}},
      {"range insert after",
       [](TWord& w) { w.RangeInsertAfter(QStringLiteral("a")); },
       "insert",
       {{"text", QStringLiteral("a")}, {"pos", 7}}},
      {"range given end first",
       [](TWord& w) {
         // A range given as 9, 4 is put in order, so its start is 4 and the insert goes there.
         w.SetRange(9, 4);
         w.RangeInsertBefore(QStringLiteral("c"));
       },
       "insert",
       {{"pos", 4}}},
      {"insert a file",
       [](TWord& w) { w.InsertFile(QStringLiteral("/f/part.rtf")); },
       "insertFile",
       {{"file", QStringLiteral("/f/part.rtf")}}},
      {"replace all by default",
       [](TWord& w) { w.FindAndReplace(QStringLiteral("a"), QStringLiteral("b")); },
       "replace",
       {{"find", QStringLiteral("a")}, {"replace", QStringLiteral("b")}, {"all", true}}},
      {"replace one",
       [](TWord& w) { w.FindAndReplace(QStringLiteral("a"), QStringLiteral("b"), false); },
       "replace",
       {{"all", false}}},
      {"save as",
       [](TWord& w) { w.SaveAs(QStringLiteral("out/x.pdf")); },
       "saveAs",
       {{"file", cwd + QStringLiteral("/out/x.pdf")}}},
      {"close", [](TWord& w) { w.ActiveDocumentClose(); }, "close", {}},
  };
  {
    // The inner block frees the word processor before the log is read.
    TWord word(Command());
    for (const TCase& c : cases) c.Do(word);
  }
  const QList<QJsonObject> requests = Requests();
  // Fatal on purpose: the loop indexes requests by case number and would run past the end if one
  // were missing.
  ASSERT_EQ(requests.size(), qsizetype(cases.size())) << Log().join(u'\n').toStdString();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].What);
    EXPECT_EQ(Op(requests[i]).toStdString(), cases[i].Op);
    const QJsonObject args = Args(requests[i]);
    // Walks the expected members only. A member the request lacks comes back as Undefined, which
    // equals none of the expected values, so a missing one fails as well; a case with no expected
    // members checks the operation name alone.
    for (auto it = cases[i].Args.begin(); it != cases[i].Args.end(); ++it)
      EXPECT_EQ(args.value(it.key()), it.value()) << it.key().toStdString();
  }
}

TEST_F(WordPipeTest, AnswersBecomeResultsAndErrors) {
  TWord word(Command());
  EXPECT_EQ(word.DocumentsCount(), 2);
  EXPECT_EQ(word.GetDocumentName(2), QStringLiteral("Doc2.docx"));
  EXPECT_EQ(word.ActiveDocumentText(), QStringLiteral("First\rSecond\r"));
  EXPECT_TRUE(word.FindAndReplace(QStringLiteral("Second"), QStringLiteral("x")));
  EXPECT_FALSE(word.FindAndReplace(QStringLiteral("Third"), QStringLiteral("x")));
  // The pid is kept to show that a failed Open is answered by the same helper, not by one started
  // anew after the error.
  const qint64 helper = word.HelperPid();
  try {
    word.Open(QStringLiteral("/x/missing.docx"));
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"/x/missing.docx\""));
  }
  // An error of the operation leaves the word processor as it was.
  EXPECT_EQ(word.HelperPid(), helper);
  EXPECT_EQ(word.DocumentsCount(), 2);
}

// The trouble is tied to the operation "text", which ActiveDocumentText triggers. Starting up and
// the later DocumentsCount therefore work even though the second helper gets the same command.
TEST_F(WordPipeTest, TroubleEndsTheCallAndWhatTheHelperStarted) {
  struct TCase {
    const char* Mode;
    QString Message;
    int CallTimeoutMs;
  };
  const std::vector<TCase> cases = {
      {"die", QStringLiteral("The word processor stopped unexpectedly"), 5000},
      {"hang", QStringLiteral("The word processor did not answer within 1 seconds"), 1000},
      {"fatal", QStringLiteral("The office program crashed"), 5000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Each round needs its own log, because the count of "start" lines at the end must cover just
    // this round's two helpers.
    QFile::remove(LogFile());
    TOfficeHelperCommand command = Command(QString::fromLatin1(c.Mode), QStringLiteral("text"));
    command.CallTimeoutMs = c.CallTimeoutMs;
    TWord word(command);
    // Read before the failing call, as the object reports another helper once it has started
    // again.
    const qint64 helper = word.HelperPid(), office = word.OfficeGroup();
    ASSERT_TRUE(ProcessRunning(helper));
    ASSERT_TRUE(ProcessRunning(office));
    try {
      word.ActiveDocumentText();
      ADD_FAILURE() << "no error";
    } catch (const EOleException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_TRUE(ProcessEnds(helper));
    EXPECT_TRUE(GroupEnds(office));
    // The next call starts a new helper.
    EXPECT_EQ(word.DocumentsCount(), 2);
    EXPECT_NE(word.HelperPid(), helper);
    EXPECT_EQ(Log().count(QStringLiteral("start")), 2);
  }
}

// Three ways to fail in the constructor: the helper reports a reason, which becomes part of the
// message; it stays silent until StartTimeoutMs, where 1000 ms reads as "1 seconds"; or the
// program does not exist at all.
TEST_F(WordPipeTest, AHelperThatCannotStartIsAnErrorOfCreate) {
  try {
    TWord word(Command(QStringLiteral("nostart")));
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The word processor cannot be started: no office here"));
  }
  TOfficeHelperCommand mute = Command(QStringLiteral("mute"));
  mute.StartTimeoutMs = 1000;
  try {
    TWord word(mute);
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The word processor cannot be started: no answer within 1 seconds"));
  }
  TOfficeHelperCommand missing = Command();
  missing.Program = FDir.filePath(QStringLiteral("no-such-program"));
  EXPECT_THROW(TWord word(missing), EOleException);
}

// The destructor has to end the helper both when it leaves at the end of its input and when it
// does not; in the second case StopTimeoutMs bounds the wait, hence the short value.
TEST_F(WordPipeTest, FreeingEndsTheHelperAndItsOfficeProgram) {
  for (const char* mode : {"answer", "ignore-eof"}) {
    SCOPED_TRACE(mode);
    QFile::remove(LogFile());
    TOfficeHelperCommand command = Command(QString::fromLatin1(mode));
    command.StopTimeoutMs = 1000;
    qint64 helper = 0, office = 0;
    {
      TWord word(command);
      word.AddDocument();
      helper = word.HelperPid();
      office = word.OfficeGroup();
    }
    // A wait of 0 demands that the helper is already gone when the destructor returns, whereas the
    // office group is allowed the default time to disappear.
    EXPECT_TRUE(ProcessEnds(helper, 0));
    EXPECT_TRUE(GroupEnds(office));
    EXPECT_EQ(Log().last(), QStringLiteral("eof"));
  }
}

// Unlike a crash, Quit is final for the object: the next call raises instead of starting a helper.
// The log proves it, with "quit" as the last request and a single "start".
TEST_F(WordPipeTest, QuitEndsTheWordProcessorForGood) {
  TWord word(Command());
  const qint64 helper = word.HelperPid(), office = word.OfficeGroup();
  word.Quit();
  EXPECT_TRUE(ProcessEnds(helper, 0));
  EXPECT_TRUE(GroupEnds(office));
  try {
    word.DocumentsCount();
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The word processor has quit"));
  }
  EXPECT_EQ(Op(Requests().last()), QStringLiteral("quit"));
  EXPECT_EQ(Log().count(QStringLiteral("start")), 1);
}

}  // namespace
