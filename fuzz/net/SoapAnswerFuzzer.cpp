// Feeds arbitrary bytes as a SOAP gateway's answer: it must give its strings or raise one of
// our exceptions.
#include "platform/net/NetErrors.h"
#include "platform/net/SoapClient.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const int status : {200, 500}) {
    try {
      ParseSoapAnswer(bytes, status);
    } catch (const Exception&) {}
  }
  return 0;
}
