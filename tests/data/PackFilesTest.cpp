// The pack reader and writer against an independent python3 peer in both directions, and hostile
// packs that must be refused without a byte written outside the destination folder.
#include "data/PackFiles.h"

#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

namespace {

// KELVAT_SOURCE_DIR is fixed at compile time, so these tests need the source tree in place at run
// time, and python3 on the path. The script is the other party in both directions: it reads packs
// made by CompressFiles and writes packs for DecompressFiles and DecompressPictures.
const QString Peer = QStringLiteral(KELVAT_SOURCE_DIR "/tests/data/pack_peer.py");

// A file that cannot be opened gives the marker "<missing>" instead of empty bytes. Otherwise an
// entry such as empty.txt that was never unpacked would compare equal to its expected empty data.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The parent folders are made first, so callers may name files in folders that do not exist yet.
// ASSERT_TRUE leaves only this helper on failure; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// Failures are recorded with EXPECT, so the output is still returned and the caller's comparison
// runs too. Output is decoded as UTF-8 whatever code page the pack uses, which keeps the Cyrillic
// names readable in the listing.
QString RunPeer(const QStringList& arguments) {
  QProcess peer;
  peer.start(QStringLiteral("python3"), QStringList{Peer} + arguments);
  EXPECT_TRUE(peer.waitForFinished(30000));
  EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
  return QString::fromUtf8(peer.readAllStandardOutput());
}

struct TFile {
  QString Name;  // entry name, "\" between folders
  QByteArray Data;
};

// An empty file, a file larger than the reader's buffer, a subfolder and Cyrillic names.
QList<TFile> SampleFiles() {
  QByteArray noise(200 * 1024, Qt::Uninitialized);
  // The fixed seed gives the same 204800 bytes on every run, and random bytes hardly compress, so
  // the stream stays large as well as the file.
  QRandomGenerator random(7);
  for (char& c : noise) c = char(random.bounded(256));
  // The picture text has 20 characters and is repeated 50 times, giving the 1000 bytes that the
  // peer's listing must state.
  return {{QStringLiteral("empty.txt"), QByteArray()},
          {QStringLiteral("noise.bin"), noise},
          {QStringLiteral("sub\\photo.png"), QByteArray("not really a picture").repeated(50)},
          {QStringLiteral("Папка\\отчёт.txt"), QStringLiteral("Счёт №5").toUtf8()}};
}

class PackFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FOldCodePage = AnsiCodePage();
    // Entry names are stored in the ANSI code page, and the peer is told cp1251, so both sides
    // must agree or the Cyrillic names would not match. The old value is kept because the setting
    // outlives the test; TearDown puts it back.
    SetAnsiCodePage(1251);
    FSources = FTemp.filePath(QStringLiteral("sources"));
    FDest = FTemp.filePath(QStringLiteral("dest"));
    FPack = FTemp.filePath(QStringLiteral("packs/test.pack"));
    QDir().mkpath(QFileInfo(FPack).absolutePath());
  }
  void TearDown() override { SetAnsiCodePage(FOldCodePage); }

  // Files are stored as f0, f1 and so on, unlike their entry names, so a name found in a pack must
  // have come from the names list and not from the source path. Path i belongs to files[i].
  QStringList WriteSources(const QList<TFile>& files) {
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
      paths << FSources + QStringLiteral("/f%1").arg(i);
      WriteFile(paths.last(), files[i].Data);
    }
    return paths;
  }

  // Entry names are turned into disk paths, so "sub\photo.png" is looked up as sub/photo.png under
  // root. Extra files under root are not noticed.
  void ExpectUnpacked(const QString& root, const QList<TFile>& files) {
    for (const TFile& f : files) {
      QString relative = f.Name;
      relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
      EXPECT_EQ(ReadAll(root + QLatin1Char('/') + relative), f.Data) << f.Name.toStdString();
    }
  }

  QTemporaryDir FTemp;
  int FOldCodePage = 0;
  QString FSources, FDest, FPack;
};

TEST_F(PackFilesTest, PackWrittenHereIsReadByThePeer) {
  const QList<TFile> files = SampleFiles();
  QStringList names;
  for (const TFile& f : files) names << f.Name;
  CompressFiles(WriteSources(files), names, FPack);

  // The pack replaces nothing under a fixed name: its folder holds the pack alone.
  EXPECT_EQ(QDir(QFileInfo(FPack).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("test.pack")});
  const QString listing = RunPeer({QStringLiteral("read"), QStringLiteral("cp1251"), FPack, FDest});
  // Each line is an entry name, a tab and the stated size. An empty file is stated as -1, not 0.
  // The last size is a count of UTF-8 bytes, 13 for the seven characters of the text.
  EXPECT_EQ(listing, QStringLiteral("empty.txt\t-1\nnoise.bin\t204800\nsub\\photo.png\t1000\n"
                                    "Папка\\отчёт.txt\t%1\n")
                         .arg(files[3].Data.size()));
  ExpectUnpacked(FDest, files);
}

TEST_F(PackFilesTest, PackWrittenByThePeerUnpacksToFilesAndPictures) {
  const QList<TFile> files = SampleFiles();
  const QStringList paths = WriteSources(files);
  QStringList pairs;
  // The peer takes each entry as name=path, for example "sub\photo.png=" followed by the path of
  // f2.
  for (int i = 0; i < files.size(); ++i) pairs << files[i].Name + QLatin1Char('=') + paths[i];
  RunPeer(QStringList{QStringLiteral("write"), QStringLiteral("cp1251"), FPack} + pairs);

  DecompressFiles(FPack, FDest);
  ExpectUnpacked(FDest, files);

  QStringList names;
  QList<QByteArray> data;
  // The callback gets each name as prefix, "\" and entry name. An empty prefix therefore still
  // leaves a leading "\", while "pre" gives "pre\a.txt".
  DecompressPictures(FPack, QString(), [&](const QByteArray& bytes, const QString& name) {
    names << name;
    data << bytes;
  });
  EXPECT_EQ(names, (QStringList{"\\empty.txt", "\\noise.bin", "\\sub\\photo.png", "\\Папка\\отчёт.txt"}));
  // The second bound keeps the loop inside data when too few entries arrive; the comparison of
  // names has then already reported the shortfall.
  for (int i = 0; i < files.size() && i < data.size(); ++i) EXPECT_EQ(data[i], files[i].Data);
}

TEST_F(PackFilesTest, NothingIsWrittenForNoFilesOrAnEmptyDestination) {
  CompressFiles({}, {}, FPack);
  EXPECT_FALSE(QFileInfo::exists(FPack));

  CompressFiles(WriteSources({{QStringLiteral("a.txt"), "a"}}), {QStringLiteral("a.txt")}, FPack);
  EXPECT_THROW(DecompressFiles(FPack, QString()), EInOutError);
  // FPack holds the one-entry pack written above, which is what lets the next check show that a
  // failed CompressFiles did not touch it.
  EXPECT_THROW(CompressFiles({FSources + "/missing"}, {QStringLiteral("m")}, FPack), EFOpenError);
  // A failed write leaves the earlier pack as it was.
  QStringList names;
  DecompressPictures(FPack, QStringLiteral("pre"), [&](const QByteArray&, const QString& n) { names << n; });
  EXPECT_EQ(names, QStringList{QStringLiteral("pre\\a.txt")});
}

// ---- hostile packs ----

QByteArray Int32(qint32 value) {
  QByteArray bytes(4, Qt::Uninitialized);
  // The format's integers are little-endian on every host: 1 becomes 01 00 00 00 and -1 becomes FF
  // FF FF FF.
  qToLittleEndian(value, bytes.data());
  return bytes;
}

QByteArray ZStream(const QByteArray& data) {
  // compressBound gives the worst-case size for the buffer. compress2 then overwrites length with
  // the real one, and the array is cut to it.
  uLongf length = compressBound(uLong(data.size()));
  QByteArray out(int(length), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.constData()),
            uLong(data.size()), 9);
  out.resize(int(length));
  return out;
}

// An entry is the name length, the name, the data size and the zlib stream. Entry("a", "x") starts
// 01 00 00 00 'a' 01 00 00 00. The pack's leading entry count is not included, so each case puts
// it in front.
QByteArray Entry(const QByteArray& name, const QByteArray& data) {
  return Int32(name.size()) + name + Int32(data.size()) + ZStream(data);
}

struct THostile {
  const char* Case;
  QByteArray Pack;
  bool NameOnly = false;  // a sound pack whose name only a folder writer must refuse
};

class HostilePackTest : public PackFilesTest {
protected:
  // Walks the whole temporary folder except the destination and accepts only names the test itself
  // creates, so an evil.txt anywhere else fails. Links are not followed. A write through filelink
  // would add no new name, which is why the content of secret.txt is compared as well.
  void ExpectNothingOutside(const char* what) {
    QDirIterator it(FTemp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.startsWith(FDest + QLatin1Char('/')) || path == FDest) continue;
      const QString base = QFileInfo(path).fileName();
      EXPECT_TRUE(base == "outside" || base == "packs" || base == "test.pack" || base == "secret.txt")
          << what << ": " << path.toStdString();
    }
    EXPECT_EQ(ReadAll(FTemp.filePath("outside/secret.txt")), QByteArray("keep")) << what;
  }
};

TEST_F(HostilePackTest, EveryHostilePackIsRefused) {
  const QByteArray outside = FTemp.filePath(QStringLiteral("outside")).toUtf8();
  const QByteArray one = Int32(1);
  const QByteArray stream = ZStream("payload");
  // The stated size 7 is the length of "payload". Cutting three bytes off its stream removes only
  // part of the trailing checksum, so a reader that stops once it has seven bytes would miss that
  // fault.
  const THostile cases[] = {
      {"negative name length", one + Int32(-1) + Int32(-1)},
      {"name over 32 KiB", one + Int32(40000) + QByteArray(40000, 'a') + Int32(-1)},
      {"size below -1", one + Int32(1) + "a" + Int32(-2)},
      {"ends in the header", one + Int32(5) + "ab"},
      {"ends inside the stream", one + Int32(1) + "a" + Int32(7) + stream.left(stream.size() - 3)},
      {"count beyond the entries", Int32(0x7fffffff) + Entry("a", "x")},
      {"stream longer than stated", one + Int32(1) + "a" + Int32(3) + stream},
      {"stream shorter than stated", one + Int32(1) + "a" + Int32(0x7fffffff) + stream},
      {"corrupt stream", one + Int32(1) + "a" + Int32(7) + QByteArray("\x78\xda\xff\xff\xff\xff", 6)},
      {"absolute name", one + Entry(outside + "/evil.txt", "x"), true},
      {"rooted name", one + Entry("\\evil.txt", "x"), true},
      {"drive letter", one + Entry("C:\\evil.txt", "x"), true},
      {"parent part", one + Entry("..\\evil.txt", "x"), true},
      {"parent part deeper", one + Entry("sub\\..\\..\\outside\\evil.txt", "x"), true},
      {"through a link out", one + Entry("link\\evil.txt", "x"), true},
      {"onto a link out", one + Entry("filelink", "overwritten"), true},
      {"second entry bad", Int32(2) + Entry("fine.txt", "ok") + Entry("..\\evil.txt", "x"), true},
  };
  QDir().mkpath(FTemp.filePath("outside"));
  WriteFile(FTemp.filePath("outside/secret.txt"), "keep");
  for (const THostile& c : cases) {
    // Removing the folder deletes the links but not their targets. Since each turn starts clean,
    // the "second entry bad" case has to stay last for the fine.txt check after the loop.
    QDir(FDest).removeRecursively();
    QDir().mkpath(FDest);
    ASSERT_TRUE(QFile::link(FTemp.filePath("outside"), FDest + "/link"));
    ASSERT_TRUE(QFile::link(FTemp.filePath("outside/secret.txt"), FDest + "/filelink"));
    WriteFile(FPack, c.Pack);
    EXPECT_THROW(DecompressFiles(FPack, FDest), Exception) << c.Case;
    // The picture reader meets the same faults; it holds only what actually inflated.
    if (!c.NameOnly) {
      EXPECT_THROW(DecompressPictures(FPack, QString(), [](const QByteArray&, const QString&) {}), Exception) << c.Case;
    }
    ExpectNothingOutside(c.Case);
  }
  // What came before a bad entry stays, as with any failure part-way.
  EXPECT_EQ(ReadAll(FDest + "/fine.txt"), QByteArray("ok"));
}

TEST(PackEntryPathTest, NamesMapToRelativePathsOrNothing) {
  // An empty result means the name is refused. "." parts are dropped, but a ".." part is refused
  // even where the path would stay inside, as in "a\..\b"; dots within a name, as in "a..b", are
  // kept.
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "a.png"},
      {"sub\\a.png", "sub/a.png"},
      {"sub/a.png", "sub/a.png"},
      {".\\a\\.\\b", "a/b"},
      {"a..b", "a..b"},
      {"..", ""},
      {"a\\..\\b", ""},
      {"\\a", ""},
      {"/a", ""},
      {"C:a", ""},
      {"a\\C:b", ""},
      {"", ""},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(SafePackEntryPath(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

}  // namespace
