// The saved compiled form: a round trip gives the same program (included files too, even once
// they are gone from disk), the stub "begin end." compiled after a load keeps it, and damaged,
// truncated, foreign or other-version bytes load nothing.
#include "platform/pascal/Engine.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using kelvat::pascal::TPascalEngine;

namespace {

// Compiles a small program whose constant Base comes from an include file in dir, and returns its
// saved form. The checks are EXPECT because gtest's ASSERT macros need a function returning void.
QByteArray Saved(const QString& dir) {
  TPascalEngine e;
  e.IncludePath().append(dir);
  e.SetText(
      QStringLiteral("var Count: Integer;\n{$I consts.inc}\n"
                     "function Twice(x: Integer): Integer; begin Result := x * 2; end;\n"
                     "begin Count := Base; WriteLn('main ', Count); end."));
  EXPECT_TRUE(e.Compile()) << e.ErrorMsg().toStdString();
  QByteArray code;
  EXPECT_TRUE(e.GetILCode(code));
  return code;
}

struct PascalILCode : ::testing::Test {
  QTemporaryDir Dir;
  QByteArray Code;
  void SetUp() override {
    QFile f(Dir.filePath(QStringLiteral("consts.inc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("const Base = 20;\n");
    f.close();
    // The order matters: compiling needs consts.inc on disk, and removing it straight after means
    // that a later load can take Base only from the saved bytes.
    Code = Saved(Dir.path());
    QFile::remove(Dir.filePath(QStringLiteral("consts.inc")));
  }
};

TEST_F(PascalILCode, LoadsTheSavedProgramAndKeepsItThroughTheStub) {
  TPascalEngine e;
  QString out;
  e.SetWriter([&](const QString& s) { out += s; });
  ASSERT_TRUE(e.SetILCode(Code));
  e.SetText(QStringLiteral("begin end."));
  ASSERT_TRUE(e.Compile());
  e.Execute();
  EXPECT_EQ(out, QStringLiteral("main 20\n"));
  // Twice exists only in the loaded program, not in the stub text. The lower-case name also shows
  // that lookup ignores case.
  EXPECT_EQ(e.CallFunction(QStringLiteral("twice"), {TVariant(4)}).ToInteger(), 8);
  // Saved again, it is the same program.
  QByteArray again;
  ASSERT_TRUE(e.GetILCode(again));
  EXPECT_EQ(again, Code);
  // Any other text replaces it.
  e.SetText(QStringLiteral("begin WriteLn('new'); end."));
  ASSERT_TRUE(e.Compile());
  EXPECT_TRUE(e.CallFunction(QStringLiteral("twice"), {TVariant(4)}).IsNull());
}

TEST_F(PascalILCode, DamagedOrForeignBytesLoadNothing) {
  // Replaces the trailing 32-byte SHA-256 with one over the altered content, so a case is refused
  // for its own damage and not for a digest mismatch.
  auto resigned = [](QByteArray b) {
    b.chop(32);
    return b + QCryptographicHash::hash(b, QCryptographicHash::Sha256);
  };
  QByteArray otherVersion = Code;
  // The offsets rely on the header layout: 32-bit little-endian fields with the version at byte 4,
  // a length at 8 and a count at 12.
  qToLittleEndian<quint32>(2, otherVersion.data() + 4);
  QByteArray badLength = Code;
  qToLittleEndian<quint32>(1u << 30, badLength.data() + 8);
  QByteArray badCount = Code;
  qToLittleEndian<quint32>(0xFFFFFFFF, badCount.data() + 12);
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"empty", QByteArray()},
      {"foreign", QByteArray("<?xml version=\"1.0\"?><program/>")},
      {"truncated", Code.left(Code.size() - 1)},
      {"a flipped byte",
       [&] {
         QByteArray b = Code;
         // Not signed again, so the stored digest no longer matches the content.
         b[Code.size() / 2] = char(b[Code.size() / 2] ^ 1);
         return b;
       }()},
      {"another version", resigned(otherVersion)},
      {"a length past the end", resigned(badLength)},
      {"a count past the end", resigned(badCount)},
      {"a program that does not compile",
       [&] {
         QByteArray b = Code;
         qsizetype at = b.indexOf("Result");
         // One byte replaces another, so the stored lengths stay right and the compiler is what
         // refuses "%esult".
         b[at] = '%';
         return resigned(b);
       }()},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TPascalEngine e;
    // A fresh engine for each case: a refused load must leave no function to call and nothing to
    // save.
    EXPECT_FALSE(e.SetILCode(bytes));
    EXPECT_TRUE(e.CallFunction(QStringLiteral("Twice"), {TVariant(1)}).IsNull());
    QByteArray none;
    EXPECT_FALSE(e.GetILCode(none));
  }
}

}  // namespace
