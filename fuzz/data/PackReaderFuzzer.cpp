// Feeds arbitrary bytes to the pack reader: every entry must either inflate to exactly its stated
// size or raise one of our exceptions, and no name may map to a path that leaves its folder.
#include "data/PackFiles.h"

#include "platform/rtl/CodePage.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    TPackReader reader(buffer);
    QByteArray name;
    qint32 stated = 0;
    while (reader.Next(name, stated)) {
      const QString path = SafePackEntryPath(AnsiDecode(name));
      if (path.startsWith(QLatin1Char('/')) || path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        __builtin_trap();
      qint64 total = 0;
      reader.ReadData([&](const char*, qsizetype length) { total += length; });
      if (stated != -1 && total != stated) __builtin_trap();
      if (stated == -1 && total != 0) __builtin_trap();
    }
  } catch (const Exception&) {}
  return 0;
}
