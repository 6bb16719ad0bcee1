// Feeds arbitrary bytes to the loader of the engine's compiled form: it must accept them or load
// nothing, never crash, hang or leak. A load that succeeds is saved again and must load again.
// The input is everything before the checksum, which the target appends itself: a checksum the
// fuzzer would have to guess would stop nearly every input before the container's fields and the
// compiler behind them are read.
#include "platform/pascal/Engine.h"

#include <QCryptographicHash>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  kelvat::pascal::TPascalEngine engine;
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
