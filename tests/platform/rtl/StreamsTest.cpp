// The streams' edges that scripts meet: seeking before the start, writing past the end after a
// seek, cutting a stream under its position, copying more than the source holds, and opening
// files that are not there.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

TEST(Streams, MemoryStreamPositionsAndSizes) {
  TMemoryStream s;
  s.WriteBytes("abc");
  EXPECT_EQ(s.Seek(2, soFromEnd), 5);  // past the end is allowed; writing there fills zeros
  s.WriteBytes("z");
  EXPECT_EQ(s.Data(), QByteArray("abc\0\0z", 6));
  EXPECT_THROW(s.Seek(-1, soFromBeginning), EStreamError);
  EXPECT_EQ(s.Position(), 6);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.ReadBytes(10), QByteArray());
  s.SetPosition(0);
  EXPECT_EQ(s.ReadBytes(10), QByteArray("ab"));
}

TEST(Streams, CopyFromTakesAllOrExactlyCount) {
  TStringStream source(QStringLiteral("hello"));
  TMemoryStream target;
  source.SetPosition(3);
  EXPECT_EQ(target.CopyFrom(source, 0), 5);  // 0: the whole source from its start
  source.SetPosition(3);
  EXPECT_THROW(target.CopyFrom(source, 5), EReadError);
  EXPECT_EQ(target.Data(), QByteArray("hello"));  // a short source writes nothing
}

TEST(Streams, FileStreamModes) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("data.bin"));
  EXPECT_THROW((TFileStream{name, fmOpenRead}), EFOpenError);
  EXPECT_THROW((TFileStream{name, fmOpenReadWrite}), EFOpenError);  // the open modes make no file
  {
    TFileStream created(name, fmCreate);
    created.WriteBytes("12345");
  }
  {
    TFileStream again(name, fmCreate);  // fmCreate empties an existing file
    EXPECT_EQ(again.Size(), 0);
    again.WriteBytes("xy");
  }
  TFileStream read(name, fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(read.ReadBytes(10), QByteArray("xy"));
  EXPECT_THROW(read.WriteBytes("q"), EWriteError);
  EXPECT_THROW((TFileStream{dir.filePath(QStringLiteral("no/such/file")), fmCreate}), EFCreateError);
}
