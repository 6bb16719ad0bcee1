// Feeds arbitrary bytes to the compiler as script text: it must answer with success or an
// error position, never crash, hang or leak. The program is not run.
#include "platform/pascal/Engine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  kelvat::pascal::TPascalEngine engine;
  engine.SetText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!engine.Compile() && engine.ErrorMsg().isEmpty()) __builtin_trap();
  return 0;
}
