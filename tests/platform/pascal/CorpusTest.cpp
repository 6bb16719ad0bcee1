// Runs each corpus program through kelvat-pascal and through the Free Pascal compiler on this
// machine, and requires the same output: the reference for what the language means.
#include "TestServers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs programs as child processes and compares what they print. Each corpus file becomes one
// parameterised test: it is copied behind a fixed header, built with fpc in a temporary directory
// and run, and the runner then gets the original file. The other tests write small sources of
// their own and check the runner's error text, exit status and handling of standard input.
QString Runner() { return QStringLiteral(KELVAT_BINARY_DIR "/src/platform/pascal/kelvat-pascal"); }

// Called while the suite is instantiated, outside a test body. Sorting by name keeps the test
// order stable.
std::vector<std::string> CorpusPrograms() {
  QDir dir(QStringLiteral(KELVAT_FIXTURES "/pascal/corpus"));
  std::vector<std::string> out;
  for (const QString& f : dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name))
    out.push_back(dir.filePath(f).toStdString());
  return out;
}

struct TRun {
  int Code = -1;
  QByteArray Out, Err;
};

TRun RunProcess(const QString& program, const QStringList& args, const QString& dir = QString()) {
  QProcess p;
  if (!dir.isEmpty()) p.setWorkingDirectory(dir);
  p.start(program, args);
  p.waitForFinished(120000);
  // A crashed child has no meaningful exit code, so it becomes -1, which matches neither the 0 nor
  // the 1 the tests expect.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

class PascalCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(PascalCorpus, PrintsWhatFreePascalPrints) {
  QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
  if (fpc.isEmpty()) {
    // A skip could go unnoticed under CI, so a missing compiler is a failure there and a skip
    // elsewhere.
    if (kelvat::test::RunningUnderCI()) FAIL() << "fpc is not installed";
    GTEST_SKIP() << "fpc is not installed";
  }
  QFile src(QString::fromStdString(GetParam()));
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  QByteArray body = src.readAll();
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // A name of its own, so the program cannot shadow a unit of the reference library.
  QString ref = tmp.filePath(QStringLiteral("corpus_reference.pas"));
  QFile out(ref);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The corpus text follows this header directly, so a corpus file must start after the uses
  // clause and carry no program line of its own.
  out.write(
      "{$mode delphiunicode}{$H+}\nprogram corpus;\nuses cwstring, SysUtils, Variants, Math, StrUtils, DateUtils, "
      "Types;\n");
  out.write(body);
  // Closing flushes the source to disk before fpc reads it.
  out.close();
  TRun built = RunProcess(fpc,
                          {QStringLiteral("-Mdelphiunicode"), QStringLiteral("-O1"), QStringLiteral("-FU") + tmp.path(),
                           QStringLiteral("-o") + tmp.filePath(QStringLiteral("reference")), ref},
                          tmp.path());
  ASSERT_EQ(built.Code, 0) << built.Out.toStdString();
  TRun expected = RunProcess(tmp.filePath(QStringLiteral("reference")), {});
  ASSERT_EQ(expected.Code, 0);
  TRun actual = RunProcess(Runner(), {QString::fromStdString(GetParam())});
  // A non-fatal check, so the outputs are still compared and shown when the status is wrong.
  EXPECT_EQ(actual.Code, 0) << actual.Err.toStdString();
  EXPECT_EQ(actual.Out.toStdString(), expected.Out.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Corpus, PascalCorpus, ::testing::ValuesIn(CorpusPrograms()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // The test name is the file name up to its first dot. It must be unique
                           // and hold only letters, digits and underscores, so corpus files must
                           // be named accordingly.
                           return QFileInfo(QString::fromStdString(info.param)).baseName().toStdString();
                         });

// The runner's own contract: errors go to standard error as "MESSAGE at ROW:COL" with status 1.
TEST(PascalRunner, ReportsErrorsWithPositionAndStatus) {
  QTemporaryDir tmp;
  struct TCase {
    const char* Source;
    const char* Expected;
  } cases[] = {
      {"begin\n  WriteLn(x);\nend.", "Undeclared identifier: 'x' at 2:11"},
      {"var i: Integer;\nbegin\n  i := 0;\n  WriteLn(1 div i);\nend.", "Division by zero at 4:"},
  };
  for (const TCase& c : cases) {
    QString path = tmp.filePath(QStringLiteral("p.pas"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.Source);
    f.close();
    TRun r = RunProcess(Runner(), {path});
    EXPECT_EQ(r.Code, 1) << c.Source;
    // Only the start is compared, which lets the second case leave its column open. In the first,
    // x follows two spaces and "WriteLn(", hence column 11.
    EXPECT_TRUE(r.Err.startsWith(c.Expected)) << r.Err.toStdString();
  }
}

TEST(PascalRunner, ReadsStandardInput) {
  QTemporaryDir tmp;
  QString path = tmp.filePath(QStringLiteral("p.pas"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("var s: String; n: Integer;\nbegin\n  ReadLn(s);\n  ReadLn(n);\n  WriteLn(s, '-', n * 2);\nend.");
  f.close();
  QProcess p;
  p.start(Runner(), {path});
  p.write("hello\n21\n");
  // Signals end of input, so a program that reads further cannot wait for more.
  p.closeWriteChannel();
  p.waitForFinished(10000);
  EXPECT_EQ(p.readAllStandardOutput(), QByteArray("hello-42\n"));
}

}  // namespace
