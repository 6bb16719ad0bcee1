// Feeds arbitrary bytes as a message from a POP3 server to TIdMessage, whole and headers only:
// it must read them or raise one of our exceptions, and a headers-only read holds no parts.
#include "platform/net/IdMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TIdMessage message(nullptr);
  for (const bool headersOnly : {false, true}) {
    try {
      message.LoadFromBytes(bytes, headersOnly);
      for (int i = 0; i < message.MessageParts()->Count(); ++i)
        if (!message.MessageParts()->Items(i)) __builtin_trap();
      if (headersOnly && message.MessageParts()->Count() != 0) __builtin_trap();
    } catch (const Exception&) {}
  }
  return 0;
}
