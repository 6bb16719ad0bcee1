// TWord on the real headless office program: documents made here (a .docx by python3-docx, a
// small .odt) are opened, filled, searched and saved in several formats, and the files are read
// back with other tools (python3-docx, unzip and pugixml, pdftotext). One word processor serves the
// cases of a run; the cases on crashes, Quit and freeing start their own, and look at the process
// list for anything the helper started.
#include "OfficeProcesses.h"
#include "PeerProcess.h"
#include "platform/office/Word.h"
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <pugixml.hpp>

using namespace kelvat;
using kelvat::test::GroupEnds;
using kelvat::test::GroupMembers;
using kelvat::test::ProcessEnds;

namespace {

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList DocxParagraphs(const QString& file) {
  return RunTool(
             kelvat::test::DebianPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import docx, sys\nfor p in docx.Document(sys.argv[1]).paragraphs: print(p.text)"), file})
      .split(u'\n', Qt::SkipEmptyParts);
}

QStringList OdtParagraphs(const QString& file) {
  const QByteArray content =
      RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")}).toUtf8();
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_buffer(content.data(), size_t(content.size())));
  QStringList paragraphs;
  for (const pugi::xpath_node& p : xml.select_nodes("//*[local-name()='p' or local-name()='h']")) {
    QString text;
    for (const pugi::xpath_node& t : p.node().select_nodes(".//text()")) text += QString::fromUtf8(t.node().value());
    paragraphs << text;
  }
  return paragraphs;
}

QStringList PdfLines(const QString& file) {
  return RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).split(u'\n', Qt::SkipEmptyParts);
}

class WordWriterTest : public ::testing::Test {
protected:
  static inline QTemporaryDir* FDir = nullptr;
  static inline TWord* FWord = nullptr;

  static void SetUpTestSuite() {
    FDir = new QTemporaryDir;
    RunTool(kelvat::test::DebianPython(),
            {QStringLiteral(KELVAT_SOURCE_DIR "/tests/platform/office/make_documents.py"), FDir->path()});
    FWord = new TWord;
  }
  static void TearDownTestSuite() {
    delete FWord;
    FWord = nullptr;
    delete FDir;
    FDir = nullptr;
  }
  void SetUp() override {
    while (FWord->DocumentsCount() > 0) FWord->ActiveDocumentClose();
  }
  static QString File(const char* name) { return FDir->filePath(QString::fromLatin1(name)); }
};

TEST_F(WordWriterTest, ADocxIsFilledAndSavedInEveryFormat) {
  TWord& w = *FWord;
  w.Open(File("letter.docx"));
  EXPECT_EQ(w.ActiveDocumentText(), QStringLiteral("Dear NAME,\rYour order NUMBER is ready.\rThank you, NAME.\r"));
  // One occurrence, then the rest; letter case does not count, the text is taken as it stands.
  EXPECT_TRUE(w.FindAndReplace(QStringLiteral("name"), QStringLiteral("Anna"), false));
  EXPECT_EQ(w.ActiveDocumentText(), QStringLiteral("Dear Anna,\rYour order NUMBER is ready.\rThank you, NAME.\r"));
  EXPECT_TRUE(w.FindAndReplace(QStringLiteral("Name"), QStringLiteral("Anna")));
  EXPECT_FALSE(w.FindAndReplace(QStringLiteral("NAME"), QStringLiteral("x")));
  EXPECT_FALSE(w.FindAndReplace(QStringLiteral("N.MBER"), QStringLiteral("x")));
  EXPECT_TRUE(w.FindAndReplace(QStringLiteral("number"), QStringLiteral("42")));

  w.InsertBefore(QStringLiteral("Order\r"));
  w.InsertAfter(QStringLiteral("\nBest regards"));
  // Positions count the text as it comes back, a paragraph end as one character.
  w.Insert(QStringLiteral("No. "), int(w.ActiveDocumentText().indexOf(QStringLiteral("42"))));
  const int anna = int(w.ActiveDocumentText().lastIndexOf(QStringLiteral("Anna")));
  w.SetRange(anna, anna + 4);
  w.RangeInsertAfter(QStringLiteral("]"));
  w.RangeInsertBefore(QStringLiteral("["));
  w.Insert(QStringLiteral(" (end)"), 100000);
  const QString text =
      QStringLiteral("Order\rDear Anna,\rYour order No. 42 is ready.\rThank you, [Anna].\rBest regards (end)\r");
  EXPECT_EQ(w.ActiveDocumentText(), text);

  const QStringList paragraphs = text.split(u'\r', Qt::SkipEmptyParts);
  w.SaveAs(File("out.docx"));
  EXPECT_EQ(DocxParagraphs(File("out.docx")), paragraphs);
  w.SaveAs(File("out.odt"));
  EXPECT_EQ(OdtParagraphs(File("out.odt")), paragraphs);
  w.SaveAs(File("out.pdf"));
  EXPECT_EQ(PdfLines(File("out.pdf")).mid(0, paragraphs.size()), paragraphs);
  // The document is the file it was last saved as; a PDF is written beside it.
  EXPECT_EQ(w.GetDocumentName(1), QStringLiteral("out.odt"));
  EXPECT_EQ(w.DocumentsCount(), 1);
}

TEST_F(WordWriterTest, TheExtensionChoosesTheFormat) {
  struct TCase {
    const char* Name;
    QByteArray Start;  // how the file begins
    bool Reopen;       // whether the word processor reads it back as the same text
  };
  const std::vector<TCase> cases = {
      {"f.docx", QByteArray("PK\x03\x04"), true},
      {"f.odt", QByteArray("PK\x03\x04"), true},
      {"f.doc", QByteArray("\xD0\xCF\x11\xE0"), true},
      {"f.rtf", QByteArray("{\\rtf"), true},
      {"f.html", QByteArray("<!DOCTYPE html>"), true},
      {"f.txt",
       QByteArray("\xEF\xBB\xBF"
                  "Alpha\r\nBeta\r\n"),
       true},
      {"f.pdf", QByteArray("%PDF"), false},
      {"f.dat", QByteArray("PK\x03\x04"), false},
  };
  TWord& w = *FWord;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = File(c.Name);
    w.AddDocument();
    w.InsertAfter(QStringLiteral("Alpha\rBeta"));
    w.SaveAs(file);
    w.ActiveDocumentClose();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith(c.Start));
    if (!c.Reopen) continue;
    w.Open(file, true);
    EXPECT_EQ(w.ActiveDocumentText(), QStringLiteral("Alpha\rBeta\r"));
    EXPECT_EQ(w.GetDocumentName(1), QString::fromLatin1(c.Name));
    w.ActiveDocumentClose();
  }
  EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), File("f.odt"), QStringLiteral("mimetype")}),
            QStringLiteral("application/vnd.oasis.opendocument.text"));
  EXPECT_EQ(PdfLines(File("f.pdf")).mid(0, 2), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  EXPECT_EQ(DocxParagraphs(File("f.dat")), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  // What is not a text document is no document of the word processor's.
  EXPECT_THROW(w.Open(File("f.pdf")), EOleException);
  EXPECT_EQ(w.DocumentsCount(), 0);
}

TEST_F(WordWriterTest, AnOdtOpenedReadOnlyIsSavedElsewhere) {
  TWord& w = *FWord;
  QFile original(File("note.odt"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  original.close();

  w.Open(File("note.odt"), true);
  EXPECT_EQ(w.ActiveDocumentText(), QStringLiteral("Note for NAME\rSecond line\r"));
  EXPECT_TRUE(w.FindAndReplace(QStringLiteral("NAME"), QStringLiteral("Boris")));
  w.InsertAfter(QStringLiteral("\rThird line"));
  w.SaveAs(File("note-copy.docx"));
  EXPECT_EQ(
      DocxParagraphs(File("note-copy.docx")),
      (QStringList{QStringLiteral("Note for Boris"), QStringLiteral("Second line"), QStringLiteral("Third line")}));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), bytes);
}

TEST_F(WordWriterTest, FilesAreInsertedAtTheCursorInTheirEncoding) {
  TWord& w = *FWord;
  w.AddDocument();
  w.InsertFile(File("insert.txt"));
  EXPECT_TRUE(w.ActiveDocumentText().startsWith(QStringLiteral("Inserted line one\rInserted line two\r")))
      << w.ActiveDocumentText().toStdString();
  // A text file that is not UTF-8 is read in the ANSI code page, without a question.
  const int codePage = AnsiCodePage();
  SetAnsiCodePage(1251);
  w.Open(File("ansi.txt"));
  SetAnsiCodePage(codePage);
  EXPECT_EQ(w.ActiveDocumentText(), QStringLiteral("Привет, мир\r"));
}

TEST_F(WordWriterTest, DocumentsAreCountedNamedAndActivated) {
  TWord& w = *FWord;
  w.AddDocument();
  w.Open(File("letter.docx"));
  w.AddTemplate(File("note.odt"));
  EXPECT_EQ(w.DocumentsCount(), 3);
  EXPECT_EQ(w.GetDocumentName(2), QStringLiteral("letter.docx"));
  // A document made from a template has no file yet.
  EXPECT_NE(w.GetDocumentName(3), QStringLiteral("note.odt"));
  EXPECT_TRUE(w.ActiveDocumentText().startsWith(QStringLiteral("Note for NAME")));
  w.ActivateDocument(2);
  EXPECT_TRUE(w.ActiveDocumentText().startsWith(QStringLiteral("Dear NAME")));
  w.ActiveDocumentClose();
  EXPECT_EQ(w.DocumentsCount(), 2);
  EXPECT_TRUE(w.ActiveDocumentText().startsWith(QStringLiteral("Note for NAME")));

  // Errors of one call leave the rest as it was.
  EXPECT_THROW(w.GetDocumentName(3), EOleException);
  EXPECT_THROW(w.ActivateDocument(0), EOleException);
  EXPECT_THROW(w.Open(File("missing.docx")), EOleException);
  // A damaged file is refused at once, never repaired after a question no one answers.
  QFile damaged(File("damaged.docx"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("PK\x03\x04 not a document");
  damaged.close();
  try {
    w.Open(damaged.fileName());
    ADD_FAILURE() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"%1\": the file cannot be read").arg(damaged.fileName()));
  }
  EXPECT_THROW(w.Insert(QStringLiteral("x"), -1), EOleException);
  EXPECT_THROW(w.SaveAs(File("no-folder/x.docx")), EOleException);
  EXPECT_EQ(w.DocumentsCount(), 2);
  w.ActiveDocumentClose();
  w.ActiveDocumentClose();
  EXPECT_THROW(w.ActiveDocumentText(), EOleException);
}

TEST_F(WordWriterTest, ACrashOfTheOfficeProgramIsAnErrorOfOneCall) {
  TWord w;
  w.AddDocument();
  const qint64 group = w.OfficeGroup();
  const QList<qint64> office = GroupMembers(group, "soffice.bin");
  ASSERT_EQ(office.size(), 1);
  ::kill(pid_t(office[0]), SIGKILL);
  try {
    w.InsertAfter(QStringLiteral("lost"));
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The word processor stopped unexpectedly"));
  }
  EXPECT_TRUE(GroupEnds(group));
  // The next call starts the word processor again, with no documents.
  EXPECT_EQ(w.DocumentsCount(), 0);
  EXPECT_NE(w.OfficeGroup(), group);
}

TEST_F(WordWriterTest, QuitAndFreeingLeaveNoOfficeProgram) {
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "Quit" : "free");
    auto w = std::make_unique<TWord>();
    w->Open(File("letter.docx"));
    w->InsertBefore(QStringLiteral("not saved\r"));
    const qint64 helper = w->HelperPid(), group = w->OfficeGroup();
    ASSERT_FALSE(GroupMembers(group, "soffice.bin").isEmpty());
    if (quit) {
      w->Quit();
      EXPECT_TRUE(GroupEnds(group));
      EXPECT_THROW(w->DocumentsCount(), EOleException);
    }
    w.reset();
    EXPECT_TRUE(ProcessEnds(helper, 0));
    EXPECT_TRUE(GroupEnds(group, 0));
  }
  // Nothing was saved behind the script's back.
  EXPECT_EQ(DocxParagraphs(File("letter.docx")).first(), QStringLiteral("Dear NAME,"));
}

TEST_F(WordWriterTest, ARuntimeThatDiesTakesItsOfficeProgramAlong) {
  // A parent that starts the helper as the runtime does and is then killed without a word.
  QTemporaryDir profile;
  const TOfficeHelperCommand helper = TWord::DefaultWordCommand(profile.path());
  QProcess parent;
  parent.start(
      kelvat::test::DebianPython(),
      QStringList{QStringLiteral("-c"),
                  QStringLiteral("import subprocess, sys, time\n"
                                 "p = subprocess.Popen(sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.PIPE)\n"
                                 "print(p.stdout.readline().decode().strip(), flush=True)\n"
                                 "time.sleep(600)\n"),
                  helper.Program} +
          helper.Arguments);
  ASSERT_TRUE(parent.waitForReadyRead(90000));
  const QJsonObject ready = QJsonDocument::fromJson(parent.readLine()).object();
  const qint64 group = qint64(ready.value(QStringLiteral("officeGroup")).toDouble());
  ASSERT_FALSE(GroupMembers(group, "soffice.bin").isEmpty());
  parent.kill();
  parent.waitForFinished();
  EXPECT_TRUE(GroupEnds(group, 20000));
}

}  // namespace
