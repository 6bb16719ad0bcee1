// Feeds arbitrary bytes to the loader of the engine's compiled form: it must accept them or load
// nothing, never crash, hang or leak. A load that succeeds is saved again and must load again.
#include "platform/pascal/Engine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  kelvat::pascal::TPascalEngine engine;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!engine.SetILCode(bytes)) {
    QByteArray none;
    if (engine.GetILCode(none)) __builtin_trap();  // a failed load left a program behind
    return 0;
  }
  QByteArray again;
  kelvat::pascal::TPascalEngine second;
  if (!engine.GetILCode(again) || !second.SetILCode(again)) __builtin_trap();
  return 0;
}
