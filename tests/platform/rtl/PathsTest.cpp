// Stored Windows-style paths and native ones, and the file-name helpers with both separators.
#include "platform/rtl/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Checks file-name helpers on plain text first, then path translation and lookup against real
// files in temporary folders. StoredPathToNative and NativePathToStored take a base folder and
// also consult mappings set through SetPathMapping, which stay in force between calls until
// ClearPathMappings. The lookups expect the spelling found on disk, so the tests that create files
// need a file system that tells letter case apart.
TEST(Paths, FileNameHelpersAcceptBothSeparators) {
  struct TCase {
    const char* Path;
    const char* Name;
    // Keeps the trailing separator, so FilePath followed by Name gives back Path.
    const char* FilePath;
    // Drops the trailing separator except at a root: "C:\\" stays whole, because "C:" alone means
    // the current folder of that drive.
    const char* Dir;
    // Counted from the last dot of the last part only: "a.b.c" gives ".c", and the dot in
    // "dir.d/noext" gives nothing.
    const char* Ext;
  } cases[] = {
      {"C:\\dir\\file.txt", "file.txt", "C:\\dir\\", "C:\\dir", ".txt"},
      {"C:\\file.txt", "file.txt", "C:\\", "C:\\", ".txt"},
      {"/home/u/a.b.c", "a.b.c", "/home/u/", "/home/u", ".c"},
      {"\\Photos\\img", "img", "\\Photos\\", "\\Photos", ""},
      {"\\img.jpg", "img.jpg", "\\", "\\", ".jpg"},
      {"dir.d/noext", "noext", "dir.d/", "dir.d", ""},
      {"mixed/dir\\f.TXT", "f.TXT", "mixed/dir\\", "mixed/dir", ".TXT"},
      {"C:f.txt", "f.txt", "C:", "C:", ".txt"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    QString p = QString::fromLatin1(c.Path);
    EXPECT_EQ(ExtractFileName(p), QString::fromLatin1(c.Name)) << c.Path;
    EXPECT_EQ(ExtractFilePath(p), QString::fromLatin1(c.FilePath)) << c.Path;
    EXPECT_EQ(ExtractFileDir(p), QString::fromLatin1(c.Dir)) << c.Path;
    EXPECT_EQ(ExtractFileExt(p), QString::fromLatin1(c.Ext)) << c.Path;
  }
  EXPECT_EQ(ChangeFileExt(QStringLiteral("a\\b.c\\d.txt"), QStringLiteral(".bak")), QStringLiteral("a\\b.c\\d.bak"));
  // With no extension to replace, the new one is appended; the dot in the folder name is left
  // alone.
  EXPECT_EQ(ChangeFileExt(QStringLiteral("a.d/file"), QStringLiteral(".ini")), QStringLiteral("a.d/file.ini"));
  EXPECT_EQ(ExtractFileDrive(QStringLiteral("\\\\server\\share\\x")), QStringLiteral("\\\\server\\share"));
  // The separator added follows the style the path already uses.
  EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("C:\\x")), QStringLiteral("C:\\x\\"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("/x")), QStringLiteral("/x/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("/x/")), QStringLiteral("/x"));
}

TEST(Paths, StoredToNativeAndBack) {
  QTemporaryDir dir;
  const QString base = dir.path();
  QDir(base).mkpath(QStringLiteral("Photos"));
  QFile f(base + QStringLiteral("/Photos/Img01.JPG"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  // A leading backslash is below the base folder; the letter case of the stored name is forgiven.
  EXPECT_EQ(StoredPathToNative(QStringLiteral("\\photos\\img01.jpg"), base),
            base + QStringLiteral("/Photos/Img01.JPG"));
  // The folder exists and the file does not, so the name asked for is kept for a file still to be
  // created.
  EXPECT_EQ(StoredPathToNative(QStringLiteral("Photos\\new.jpg"), base), base + QStringLiteral("/Photos/new.jpg"));
  EXPECT_EQ(StoredPathToNative(QStringLiteral("/etc/hosts"), base), QStringLiteral("/etc/hosts"));
  // Without a mapping the drive letter is dropped and the rest starts at the root; the base folder
  // plays no part.
  EXPECT_EQ(StoredPathToNative(QStringLiteral("C:\\Apps\\x.db"), base), QStringLiteral("/Apps/x.db"));
  // An empty path stays empty and does not turn into the base folder.
  EXPECT_EQ(StoredPathToNative(QString(), base), QString());
  // Prefixes are matched without regard to case: "d:" set here serves "D:\\" below. Those calls
  // pass an empty base, so only the mapping can supply the folder.
  SetPathMapping(QStringLiteral("d:"), base);
  SetPathMapping(QStringLiteral("\\\\srv\\Share"), base + QStringLiteral("/Photos"));
  EXPECT_EQ(StoredPathToNative(QStringLiteral("D:\\PHOTOS\\img01.jpg"), QString()),
            base + QStringLiteral("/Photos/Img01.JPG"));
  EXPECT_EQ(StoredPathToNative(QStringLiteral("\\\\SRV\\share\\img01.jpg"), QString()),
            base + QStringLiteral("/Photos/Img01.JPG"));
  EXPECT_EQ(StoredPathToNative(QStringLiteral("\\\\other\\s\\f"), QString()), QStringLiteral("/other/s/f"));

  // The base folder goes before the mappings, though both mapped folders also contain this file.
  EXPECT_EQ(NativePathToStored(base + QStringLiteral("/Photos/Img01.JPG"), base),
            QStringLiteral("\\Photos\\Img01.JPG"));
  // Both mappings fit this file. The share is expected, whose folder is the closer one, and its
  // prefix comes out in capitals.
  EXPECT_EQ(NativePathToStored(base + QStringLiteral("/Photos/a.png"), QString()),
            QStringLiteral("\\\\SRV\\SHARE\\a.png"));
  ClearPathMappings();
  // Outside the base and with no mapping, drive Z: stands for the root, and the next check reads
  // it back to the same native path.
  EXPECT_EQ(NativePathToStored(QStringLiteral("/var/data/a.png"), base), QStringLiteral("Z:\\var\\data\\a.png"));
  EXPECT_EQ(StoredPathToNative(NativePathToStored(QStringLiteral("/var/data/a.png"), base), base),
            QStringLiteral("/var/data/a.png"));
  // A single leading backslash counts as absolute here, although StoredPathToNative places such a
  // path below the base.
  EXPECT_TRUE(IsStoredAbsolute(QStringLiteral("\\x")));
  EXPECT_TRUE(IsStoredAbsolute(QStringLiteral("c:\\x")));
  EXPECT_FALSE(IsStoredAbsolute(QStringLiteral("x\\y")));
}

// Application-folder files are found as the designer's file system found them: the exact
// spelling first, else a name that differs only in case; what is not there at all keeps the
// caller's spelling below the part that is.
TEST(Paths, FindFileNoCaseMatchesEachPartWithoutRegardToCase) {
  QTemporaryDir dir;
  const QString app = dir.path() + QStringLiteral("/");
  QDir(app).mkpath(QStringLiteral("script"));
  QDir(app).mkpath(QStringLiteral("Report"));
  // "forms.xml.bak" makes sure that whole names are compared, not beginnings. The two tables files
  // differ only in case; capitals sort first, so TABLES.ini is the one expected.
  for (const char* name : {"script/Script.pas", "Forms.XML", "forms.xml.bak", "TABLES.ini", "tables.INI"}) {
    QFile f(app + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Each part is matched by itself: for "Script/script.dcu" the folder takes its spelling from
  // disk, while the missing file keeps the caller's.
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"Script/script.pas", "script/Script.pas"},
      {"forms.xml", "Forms.XML"},
      {"tables.ini", "TABLES.ini"},  // of two that differ only in case, the first by name
      {"Report", "Report"},
      {"report", "Report"},
      {"Script/script.dcu", "script/script.dcu"},  // a file about to be made, in the folder there
      {"graphics.dll", "graphics.dll"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindFileNoCase(app, QString::fromLatin1(c.asked)), app + QString::fromLatin1(c.found)) << c.asked;
  // The folder is passed without its trailing slash here, and the result must still have one
  // between folder and name.
  EXPECT_EQ(FindFileNoCase(dir.path(), QStringLiteral("FORMS.XML")), app + QStringLiteral("Forms.XML"));
}

}  // namespace
