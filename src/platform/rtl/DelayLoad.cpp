// Opening a delay-loaded library and finding its functions.
#include "platform/rtl/DelayLoad.h"

#include "platform/rtl/Exceptions.h"

#include <dlfcn.h>

void* TDelayLoadedLibrary::Symbol(const char* name) {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FHandle) {
    // Local: the library's names must not take the place of the same names elsewhere.
    FHandle = dlopen(FFileName, RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
      throw Exception(QStringLiteral("The library %1 could not be loaded: %2")
                          .arg(QString::fromLocal8Bit(FFileName), QString::fromLocal8Bit(dlerror())));
  }
  dlerror();
  void* symbol = dlsym(FHandle, name);
  if (!symbol)
    throw Exception(QStringLiteral("The library %1 has no function %2")
                        .arg(QString::fromLocal8Bit(FFileName), QString::fromLatin1(name)));
  return symbol;
}
