// The file and folder helpers on real temporary folders: copy targets and their recorded paths,
// name clashes, the recursive listing (with a link back up the tree), file sizes and times.
#include "data/FileHelpers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Makes the parent folders first, because QFile creates none. An ASSERT inside a helper leaves
// only the helper, so after a failed open the calling test runs on, already marked as failed.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
}

// Copies the list into a Qt list, which the tests can sort, search and compare as a whole.
QStringList Entries(const TStringList& list) {
  QStringList result;
  for (int i = 0; i < list.Count(); ++i) result << list[i];
  return result;
}

// Lays out a database in app/ and a source file in incoming/, side by side, so a target that lands
// below app/ can only come from the database path and not from the source's folder.
class CopyToTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FDbFolder = FTemp.path() + "/app";
    QDir().mkpath(FDbFolder);
    FDatabase = FDbFolder + "/sqlite.db";
    Touch(FDatabase);
    FSource = FTemp.path() + "/incoming/report.pdf";
    Touch(FSource);
  }
  // Mappings are set through free functions and outlive the fixture object, so they are cleared
  // for the tests that follow.
  void TearDown() override { ClearPathMappings(); }

  // Deletes the folder with its contents when the fixture object goes, so each test starts from an
  // empty tree.
  QTemporaryDir FTemp;
  QString FDbFolder, FDatabase, FSource;
};

// The recorded path is relative to the database folder, starts with one backslash and uses
// backslashes throughout, while the real path uses slashes. Separators around the folder make no
// difference: "Docs", "Docs/" and "\Docs\" all give \Docs\report.pdf. A lone separator means the
// database folder itself.
TEST_F(CopyToTest, FoldersBelowTheDatabaseFolder) {
  struct {
    const char* Folder;
    const char* Db;
    const char* Real;  // below the database folder
  } cases[] = {
      {"Docs", "\\Docs\\report.pdf", "/Docs/report.pdf"},
      {"Docs/", "\\Docs\\report.pdf", "/Docs/report.pdf"},
      {"\\Docs\\", "\\Docs\\report.pdf", "/Docs/report.pdf"},
      {"\\Docs", "\\Docs\\report.pdf", "/Docs/report.pdf"},
      {"Files\\2024", "\\Files\\2024\\report.pdf", "/Files/2024/report.pdf"},
      {"\\", "\\report.pdf", "/report.pdf"},
      {"/", "\\report.pdf", "/report.pdf"},
  };
  for (const auto& c : cases) {
    TCopyTo copyTo;
    MakeCopyTo(FSource, FDatabase, c.Folder, copyTo);
    EXPECT_EQ(copyTo.filenameDB, QString(c.Db)) << c.Folder;
    EXPECT_EQ(copyTo.filenameReal, FDbFolder + c.Real) << c.Folder;
    // The target folder exists as soon as MakeCopyTo returns, so a caller can copy the file
    // without creating it.
    EXPECT_TRUE(QFileInfo(QFileInfo(copyTo.filenameReal).absolutePath()).isDir()) << c.Folder;
  }
}

// A folder on a drive or share does not lie below the database folder, so the whole Windows path
// is recorded. The mapping changes only the real path, and the recorded one keeps D: or the server
// name.
TEST_F(CopyToTest, DriveAndNetworkFoldersRecordTheFullPath) {
  const QString drive = FTemp.path() + "/drive-d";
  const QString share = FTemp.path() + "/share";
  QDir().mkpath(drive);
  QDir().mkpath(share);
  SetPathMapping("D:", drive);
  SetPathMapping("\\\\server\\share", share);

  TCopyTo copyTo;
  MakeCopyTo(FSource, FDatabase, "D:\\Archive", copyTo);
  EXPECT_EQ(copyTo.filenameDB, "D:\\Archive\\report.pdf");
  EXPECT_EQ(copyTo.filenameReal, drive + "/Archive/report.pdf");
  EXPECT_TRUE(QFileInfo(drive + "/Archive").isDir());

  // The trailing backslash must not be doubled when the file name is joined on.
  MakeCopyTo(FSource, FDatabase, "\\\\server\\share\\", copyTo);
  EXPECT_EQ(copyTo.filenameDB, "\\\\server\\share\\report.pdf");
  EXPECT_EQ(copyTo.filenameReal, share + "/report.pdf");
}

TEST_F(CopyToTest, NameClashesGetNumberedFromTheFirstCandidate) {
  QStringList recorded;
  // Every round leaves a file at its target, so the next round meets one more clash. The number
  // goes into the original name each time, which gives report(2).pdf in the third round and not
  // report(1)(1).pdf.
  for (int i = 0; i < 3; ++i) {
    TCopyTo copyTo;
    MakeCopyTo(FSource, FDatabase, "Docs", copyTo);
    recorded << copyTo.filenameDB;
    Touch(copyTo.filenameReal);  // the caller copies the file there
  }
  EXPECT_EQ(recorded, QStringList({"\\Docs\\report.pdf", "\\Docs\\report(1).pdf", "\\Docs\\report(2).pdf"}));

  // A name without extension gets the number at its end.
  Touch(FTemp.path() + "/incoming/README");
  // The clash has to exist in the target folder; the file in incoming/ is only the source.
  Touch(FDbFolder + "/Docs/README");
  TCopyTo copyTo;
  MakeCopyTo(FTemp.path() + "/incoming/README", FDatabase, "Docs", copyTo);
  EXPECT_EQ(copyTo.filenameDB, "\\Docs\\README(1)");
}

// An empty or one-character folder name yields no target. The exceptions are the lone separators
// of the first test, which stand for the database folder.
TEST_F(CopyToTest, OneCharacterFolderSetsNoTarget) {
  for (const char* folder : {"", "x"}) {
    // Starts with old values to show that both paths are emptied, not just left unset.
    TCopyTo copyTo{"old", "old"};
    MakeCopyTo(FSource, FDatabase, folder, copyTo);
    EXPECT_TRUE(copyTo.filenameReal.isEmpty()) << folder;
    EXPECT_TRUE(copyTo.filenameDB.isEmpty()) << folder;
  }
}

TEST_F(CopyToTest, UncreatableFolderRaises) {
  Touch(FDbFolder + "/Blocked");  // a file where the folder should be
  TCopyTo copyTo;
  // No folder can be created beneath a regular file, so the failure surfaces as an exception and
  // the caller gets no target to copy to.
  EXPECT_THROW(MakeCopyTo(FSource, FDatabase, "Blocked\\Inner", copyTo), EInOutError);
}

// The number goes before the last dot of the last path part. In a.tar.gz that is the dot before
// gz; in a.b\c the only dot belongs to the folder, so the number goes at the end. Both separators
// end a folder part.
TEST(InsertBeforeExtension, KeepsFolderAndExtension) {
  struct {
    const char* Path;
    const char* Result;
  } cases[] = {
      {"C:\\Docs\\a.txt", "C:\\Docs\\a(1).txt"},
      {"/home/u/a.tar.gz", "/home/u/a.tar(1).gz"},
      {"/home/u/README", "/home/u/README(1)"},
      {"a.b\\c", "a.b\\c(1)"},
  };
  for (const auto& c : cases) {
    QString result;
    InsertBeforeExtension(c.Path, "(1)", result);
    EXPECT_EQ(result, QString(c.Result)) << c.Path;
  }
}

// The tree holds four files, one of them hidden, and three folders, one of them empty: seven
// entries below the root. The counts in the tests build on this.
class ListFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FRoot = FTemp.path() + "/root";
    Touch(FRoot + "/a.txt");
    Touch(FRoot + "/sub/b.txt");
    Touch(FRoot + "/sub/deeper/c.txt");
    Touch(FRoot + "/.hidden");
    QDir().mkpath(FRoot + "/empty");
  }
  QTemporaryDir FTemp;
  QString FRoot;
};

TEST_F(ListFilesTest, ListsEveryEntryWithFoldersAfterTheirContents) {
  TStringList list;
  // An entry already in the list must survive, since the listing appends and does not clear.
  list.Add("kept");
  ListFilesRecursive(FRoot, list);
  QStringList entries = Entries(list);
  ASSERT_EQ(entries.takeFirst(), "kept");
  QStringList expected{FRoot + "/a.txt",      FRoot + "/sub/b.txt", FRoot + "/sub/deeper/c.txt",
                       FRoot + "/sub/deeper", FRoot + "/sub",       FRoot + "/.hidden",
                       FRoot + "/empty"};
  EXPECT_EQ(QStringList(entries).size(), expected.size());
  // The order among siblings is left open, so the sets are compared sorted and only the order that
  // matters is checked below.
  QStringList sorted = entries, sortedExpected = expected;
  sorted.sort();
  sortedExpected.sort();
  EXPECT_EQ(sorted, sortedExpected);
  auto at = [&](const QString& path) { return entries.indexOf(path); };
  // A folder comes after all it contains, so entries could be removed one by one in list order
  // with each folder already empty at its turn.
  EXPECT_LT(at(FRoot + "/sub/deeper/c.txt"), at(FRoot + "/sub/deeper"));
  EXPECT_LT(at(FRoot + "/sub/deeper"), at(FRoot + "/sub"));
  EXPECT_LT(at(FRoot + "/sub/b.txt"), at(FRoot + "/sub"));
}

TEST_F(ListFilesTest, LinkBackUpTheTreeIsListedButNotEntered) {
  // This link in sub/ points to the root that contains it, so a listing that followed it would go
  // round without end.
  ASSERT_TRUE(QFile::link(FRoot, FRoot + "/sub/up"));
  ASSERT_TRUE(QFile::link(FRoot + "/missing", FRoot + "/dangling"));
  TStringList list;
  ListFilesRecursive(FRoot, list);
  const QStringList entries = Entries(list);
  // The seven entries of the fixture's tree plus the two links, each listed once. The dangling
  // link counts although its target does not exist.
  EXPECT_EQ(entries.size(), 9);
  EXPECT_TRUE(entries.contains(FRoot + "/sub/up"));
  EXPECT_TRUE(entries.contains(FRoot + "/dangling"));
  for (const QString& entry : entries) EXPECT_FALSE(entry.contains("/up/")) << entry.toStdString();
}

// Entries are built on the folder as the caller wrote it, so R:\sub gives R:\sub\b.txt and not the
// mapped path on disk.
TEST_F(ListFilesTest, WindowsFormFolderKeepsBackslashes) {
  SetPathMapping("R:", FRoot);
  TStringList list;
  ListFilesRecursive("R:\\sub", list);
  QStringList entries = Entries(list);
  entries.sort();
  EXPECT_EQ(entries, QStringList({"R:\\sub\\b.txt", "R:\\sub\\deeper", "R:\\sub\\deeper\\c.txt"}));
  // This fixture has no TearDown to clear the mapping. A failed EXPECT does not leave the test, so
  // this line still runs after a mismatch.
  ClearPathMappings();
}

// Neither a missing folder nor a plain file given as the folder raises an error; the list just
// stays as it was.
TEST_F(ListFilesTest, MissingFolderAppendsNothing) {
  TStringList list;
  ListFilesRecursive(FRoot + "/nowhere", list);
  ListFilesRecursive(FRoot + "/a.txt", list);
  EXPECT_EQ(list.Count(), 0);
}

TEST(FileSize, LargeMissingAndFolder) {
  QTemporaryDir temp;
  const QString big = temp.path() + "/big.bin";
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // More than 32 bits can hold (4294967296), so a size cut to 32 bits would come back as
  // 705032704.
  ASSERT_TRUE(file.resize(5000000000LL));  // sparse: no disk space used
  file.close();
  EXPECT_EQ(GetFileSize(big), 5000000000LL);
  // A missing file gives -1, which keeps it apart from an empty file; a folder gives 0.
  EXPECT_EQ(GetFileSize(temp.path() + "/missing"), -1);
  EXPECT_EQ(GetFileSize(""), -1);
  EXPECT_EQ(GetFileSize(temp.path()), 0);
}

TEST(FileDateTime, KindsAndFailures) {
  QTemporaryDir temp;
  const QString path = temp.path() + "/dated.txt";
  Touch(path);
  // Whole seconds, so there is no finer part to lose in the file system or in TDateTime.
  const QDateTime written(QDate(2021, 3, 14), QTime(15, 9, 26));
  {
    // The inner block closes the file before its times are read back.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    // One day later than the modification time, so mixing up kinds 2 and 3 would show.
    ASSERT_TRUE(file.setFileTime(written.addDays(1), QFileDevice::FileAccessTime));
  }
  TDateTime value = 0;
  ASSERT_TRUE(GetFileDateTime(path, value, 2));
  EXPECT_EQ(DateTimeToQDateTime(value), written);
  ASSERT_TRUE(GetFileDateTime(path, value, 3));
  EXPECT_EQ(DateTimeToQDateTime(value), written.addDays(1));

  // A marker value: an unknown kind or a missing file must return false and leave the caller's
  // variable untouched.
  value = 7;
  EXPECT_FALSE(GetFileDateTime(path, value, 4));
  EXPECT_FALSE(GetFileDateTime(path, value, 0));
  EXPECT_FALSE(GetFileDateTime(temp.path() + "/missing", value, 2));
  EXPECT_EQ(value, 7);
  // Creation time is reported only where the file system keeps it.
  if (QFileInfo(path).birthTime().isValid()) {
    EXPECT_TRUE(GetFileDateTime(path, value, 1));
  }
}

TEST(SpecialFolders, AppDataIsTheXdgConfigFolder) {
  QTemporaryDir temp;
  // The environment belongs to the whole process, so the old value is kept and put back before the
  // other folders are asked for.
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), temp.path());
  qputenv("XDG_CONFIG_HOME", old);
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), QDir::homePath());
  // An unknown folder number gives an empty path and no exception.
  EXPECT_TRUE(GetSpecialFolderPath(9999).isEmpty());
}

}  // namespace
