// INI files with the Windows semantics: round trips that keep the file as written (comments, a key
// without "=", a section given twice, blank lines, CR LF or LF, non-ASCII text, a byte-order mark),
// typed reads with defaults, and a failed write that reports itself and leaves the old file whole.
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "QtPrinters.h"
#include "UnwritableFolder.h"

#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class IniFileTest : public ::testing::Test {
protected:
  // A copy of a fixture in a fresh folder, so tests may change it.
  QString Copy(const char* fixture) {
    QString path = FDir.filePath(QString::fromLatin1(fixture));
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QStringLiteral(KELVAT_FIXTURES "/rtl/") + QString::fromLatin1(fixture), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }
  QTemporaryDir FDir;
};

TEST_F(IniFileTest, ReadsWithWindowsSemantics) {
  TIniFile ini(Copy("windows.ini"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("DATABASE"), QStringLiteral("path"), QString()),
            QStringLiteral("data\\app.db"));
  // The first of two same-named sections wins; keys only the second has are still found.
  EXPECT_EQ(ini.ReadString(QStringLiteral("database"), QStringLiteral("Port"), QString()), QStringLiteral("3306"));
  EXPECT_EQ(ini.ReadString(QString::fromUtf8("общие"), QString::fromUtf8("НАЗВАНИЕ"), QString()),
            QString::fromUtf8("Склад №1"));
  EXPECT_EQ(ini.ReadString(QString::fromUtf8("Общие"), QStringLiteral("Quoted"), QString()),
            QStringLiteral("  padded  "));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("Database"), QStringLiteral("KeyWithoutEquals")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("KeyWithoutEquals"), QStringLiteral("d")),
            QString());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("Missing"), QStringLiteral("d")),
            QStringLiteral("d"));
  EXPECT_EQ(ini.ReadSections(), QStringList({"Database", QString::fromUtf8("Общие")}));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("database")), QStringList({"Path", "KeyWithoutEquals", "Port"}));
  TStringList values;
  ini.ReadSectionValues(QStringLiteral("Database"), values);
  EXPECT_EQ(values.Values(QStringLiteral("Port")), QStringLiteral("3306"));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("Nothing")));
}

TEST_F(IniFileTest, TypedReadsGiveTheDefaultForBadText) {
  QString path = FDir.filePath(QStringLiteral("typed.ini"));
  TIniFile ini(path);
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Text"), QStringLiteral("12abc"));
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Hex"), QStringLiteral("0x1F"));
  ini.WriteBool(QStringLiteral("S"), QStringLiteral("Flag"), true);
  ini.WriteInteger(QStringLiteral("S"), QStringLiteral("Count"), -5);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Text"), 7), 7);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Hex"), 0), 31);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Count"), 0), -5);
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Flag"), QString()), QStringLiteral("1"));
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Flag"), false));
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Missing"), true));
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Text"), false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("Text"), 1.5), 1.5);
}

TEST_F(IniFileTest, ChangesKeepTheRestOfTheFileAsWritten) {
  struct TCase {
    const char* Fixture;
    const char* Break;
  } cases[] = {{"windows.ini", "\r\n"}, {"unix.ini", "\n"}};
  for (const auto& c : cases) {
    QString path = Copy(c.Fixture);
    QByteArray before = ReadBytes(path);
    {
      TIniFile ini(path);
      ini.WriteString(QStringLiteral("Added"), QString::fromUtf8("Ключ"), QString::fromUtf8("Значение"));
      ini.DeleteKey(QStringLiteral("Added"), QString::fromUtf8("ключ"));
      ini.EraseSection(QStringLiteral("Added"));
    }
    EXPECT_EQ(ReadBytes(path), before) << c.Fixture;  // a change undone leaves the same bytes
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Tail"), QStringLiteral("k"), QStringLiteral("v"));
    QByteArray after = ReadBytes(path);
    EXPECT_TRUE(after.startsWith(before)) << c.Fixture;
    EXPECT_EQ(after.mid(before.size()), QByteArray("[Tail]") + c.Break + "k=v" + c.Break) << c.Fixture;
  }
  QString path = Copy("windows.ini");
  TIniFile ini(path);
  ini.WriteString(QStringLiteral("database"), QStringLiteral("PORT"), QStringLiteral("3307"));  // in the second section
  ini.WriteString(QStringLiteral("Database"), QStringLiteral("New"), QStringLiteral("n"));      // into the first
  EXPECT_EQ(ReadBytes(path),
            QString::fromUtf8("; settings of the sample application\r\n[Database]\r\nPath=data\\app.db\r\n"
                              "KeyWithoutEquals\r\nNew=n\r\n\r\n[Общие]\r\nНазвание = Склад №1 \r\n"
                              "Quoted=\"  padded  \"\r\n\r\n[database]\r\nPort=3307\r\nPath=ignored\r\n")
                .toUtf8());
}

TEST_F(IniFileTest, ByteOrderMarkIsAcceptedAndKept) {
  QString path = Copy("bom.ini");
  TMemIniFile mem(path);
  EXPECT_EQ(mem.ReadString(QStringLiteral("table"), QStringLiteral("name"), QString()), QString::fromUtf8("Товары"));
  TIniFile ini(path);
  ini.WriteString(QStringLiteral("Table"), QStringLiteral("Id"), QStringLiteral("1"));
  EXPECT_EQ(ReadBytes(path),
            QByteArray("\xEF\xBB\xBF[Table]\nName=") + QString::fromUtf8("Товары").toUtf8() + "\nId=1\n");
}

TEST_F(IniFileTest, IniFileSeesChangesMadeByOthers) {
  QString path = Copy("unix.ini");
  TIniFile reader(path);
  EXPECT_EQ(reader.ReadString(QStringLiteral("main"), QStringLiteral("value"), QString()), QStringLiteral("1"));
  TIniFile writer(path);
  writer.WriteString(QStringLiteral("main"), QStringLiteral("value"), QStringLiteral("2"));  // same size, same moment
  EXPECT_EQ(reader.ReadString(QStringLiteral("main"), QStringLiteral("value"), QString()), QStringLiteral("2"));
}

TEST_F(IniFileTest, MemIniFileWritesOnlyOnUpdate) {
  QString path = Copy("unix.ini");
  QByteArray before = ReadBytes(path);
  TMemIniFile mem(path);
  mem.WriteString(QStringLiteral("main"), QStringLiteral("value"), QStringLiteral("2"));
  // Values are kept as written: quotes are not stripped in memory.
  mem.WriteString(QStringLiteral("main"), QStringLiteral("quoted"), QStringLiteral("\"q\""));
  EXPECT_EQ(mem.ReadString(QStringLiteral("main"), QStringLiteral("quoted"), QString()), QStringLiteral("\"q\""));
  EXPECT_EQ(ReadBytes(path), before);
  mem.UpdateFile();
  EXPECT_EQ(ReadBytes(path), QByteArray("[main]\nvalue=2\nquoted=\"q\"\n\n[other]\nx=y\n"));
  TStringList lines;
  mem.GetStrings(lines);
  EXPECT_EQ(lines.Count(), 6);
}

TEST_F(IniFileTest, LookUpsFollowEditsOfTheText) {
  TMemIniFile mem(FDir.filePath(QStringLiteral("edits.ini")));
  mem.SetText(QStringLiteral("[A]\nx=1\nX=2\n\n[B]\ny=3\n[a]\nz=4\nx=5\n"));
  const auto read = [&](const char* section, const char* key) {
    return mem.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("-"));
  };
  // The first line of a key wins, also over a later section of the same name.
  EXPECT_EQ(read("a", "x"), "1");
  EXPECT_EQ(read("A", "z"), "4");
  // A new key lands before the blank line that closes the first section; the lines after it move.
  mem.WriteString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n"));
  mem.WriteString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("9"));
  EXPECT_EQ(read("A", "new"), "n");
  EXPECT_EQ(read("A", "x"), "9");
  EXPECT_EQ(mem.Text(), QStringLiteral("[A]\nx=9\nX=2\nnew=n\n\n[B]\ny=3\n[a]\nz=4\nx=5\n"));
  // Deleting removes every line of the key; the same key of the later section is found then.
  mem.DeleteKey(QStringLiteral("a"), QStringLiteral("x"));
  EXPECT_EQ(read("A", "x"), "-");
  EXPECT_EQ(read("A", "new"), "n");
  EXPECT_EQ(read("A", "z"), "4");
  EXPECT_EQ(mem.ReadSection(QStringLiteral("A")), (QStringList{"new", "z"}));
  mem.EraseSection(QStringLiteral("B"));
  EXPECT_EQ(read("B", "y"), "-");
  EXPECT_EQ(read("A", "new"), "n");
  EXPECT_EQ(mem.ReadSections(), (QStringList{"A"}));
}

using kelvat::test::TUnwritableFolder;

TEST_F(IniFileTest, FailedWriteReportsAndLeavesTheOldFileWhole) {
  QString path = Copy("windows.ini");
  QByteArray before = ReadBytes(path);
  TIniFile ini(path);
  TUnwritableFolder lock(FDir.path());
  if (!lock.Done()) GTEST_SKIP() << "this file system cannot make a folder unwritable";
  try {
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Path"), QStringLiteral("changed"));
    FAIL() << "the write should have failed";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to %1").arg(path));
  }
  EXPECT_EQ(ReadBytes(path), before);
  // What a later read sees is what the file holds.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("Path"), QString()),
            QStringLiteral("data\\app.db"));
  TMemIniFile mem(path);
  mem.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
  EXPECT_EQ(ReadBytes(path), before);
}

// A write that leaves the text as it was does not touch the file; one that changes it replaces
// the file, so a settings file that is a link becomes a file of its own and the link's target is
// never written.
TEST_F(IniFileTest, WritesOnlyChangesAndReplacesALinkRatherThanItsTarget) {
  const QString target = Copy("unix.ini");
  const QByteArray before = ReadBytes(target);
  const QString link = FDir.filePath(QStringLiteral("settings.ini"));
  ASSERT_TRUE(QFile::link(target, link));
  const QDateTime stamp = QFileInfo(target).lastModified();
  {
    TIniFile ini(link);
    ini.WriteString(QStringLiteral("main"), QStringLiteral("value"), QStringLiteral("1"));
    ini.DeleteKey(QStringLiteral("main"), QStringLiteral("absent"));
    ini.EraseSection(QStringLiteral("absent"));
    EXPECT_FALSE(ini.Modified());
  }
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  TIniFile ini(link);
  ini.WriteString(QStringLiteral("main"), QStringLiteral("value"), QStringLiteral("2"));
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadBytes(link), QByteArray("[main]\nvalue=2\n\n[other]\nx=y\n"));
  EXPECT_EQ(ReadBytes(target), before);
  EXPECT_EQ(QFileInfo(target).lastModified(), stamp);
}

// A file that is not valid UTF-8 is read in the ANSI code page and written back in it, so the
// values nobody changed keep their bytes even when the code page was the wrong one.
TEST_F(IniFileTest, AnAnsiFileIsWrittenBackInItsCodePage) {
  const int saved = AnsiCodePage();
  SetAnsiCodePage(1252);
  const QString path = FDir.filePath(QStringLiteral("legacy.ini"));
  const QByteArray cyrillicPath = "server=C:\\\xc4\xe0\xed\xed\xfb\\base.db";  // "Данные" in 1251
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Options]\r\n" + cyrillicPath + "\r\n");
  }
  TIniFile ini(path);
  ini.WriteString(QStringLiteral("Options"), QStringLiteral("DBMS"), QString::fromUtf8("sqlite é"));
  EXPECT_EQ(ReadBytes(path), "[Options]\r\n" + cyrillicPath + "\r\nDBMS=sqlite \xe9\r\n");
  SetAnsiCodePage(saved);
}

}  // namespace
