// The run's private temporary folder: closed to others, one per run, made again when it has gone
// or been swapped for a link; and its files new, closed to others, with their extension.
#include "platform/rtl/PrivateTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

int Mode(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return int(info.st_mode & 07777);
}

class PrivateTempTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FSystemTemp.isValid());
    FOldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(FSystemTemp.path()));
  }
  void TearDown() override { qputenv("TMPDIR", FOldTemp); }
  QTemporaryDir FSystemTemp;
  QByteArray FOldTemp;
};

TEST_F(PrivateTempTest, FolderIsClosedToOthersAndKeptForTheRun) {
  const QString folder = PrivateTempFolder();
  EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(FSystemTemp.path()).absoluteFilePath());
  EXPECT_EQ(Mode(folder), 0700);
  EXPECT_EQ(PrivateTempFolder(), folder);
}

TEST_F(PrivateTempTest, FilesAreNewAndKeepTheirExtension) {
  const QString first = NewPrivateTempFile(QStringLiteral("Book"), QStringLiteral(".xlsx"));
  const QString second = NewPrivateTempFile(QStringLiteral("Book"), QStringLiteral(".xlsx"));
  EXPECT_NE(first, second);
  for (const QString& file : {first, second}) {
    const QFileInfo info(file);
    EXPECT_EQ(info.absolutePath(), PrivateTempFolder());
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("Book"))) << file.toStdString();
    EXPECT_EQ(info.suffix(), QStringLiteral("xlsx"));
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
    EXPECT_EQ(Mode(file), 0600);
  }
}

TEST_F(PrivateTempTest, FolderGoneOrSwappedForALinkIsMadeAgain) {
  const QString removed = PrivateTempFolder();
  ASSERT_TRUE(QDir(removed).removeRecursively());
  const QString remade = PrivateTempFolder();
  EXPECT_EQ(Mode(remade), 0700);

  // Someone puts a link to an open folder where ours was: the next file must not land there.
  QTemporaryDir open;
  ASSERT_TRUE(open.isValid());
  ASSERT_TRUE(QDir(remade).removeRecursively());
  ASSERT_TRUE(QFile::link(open.path(), remade));
  const QString file = NewPrivateTempFile(QStringLiteral("x"), QStringLiteral(".txt"));
  EXPECT_NE(QFileInfo(file).absolutePath(), remade);
  EXPECT_TRUE(QDir(open.path()).isEmpty());
  EXPECT_EQ(Mode(QFileInfo(file).absolutePath()), 0700);
  QFile::remove(remade);
}

}  // namespace
