// Libraries opened the first time one of their functions is called instead of at start-up (see
// cmake/DelayLoad.cmake for which and why). A library's header in the runtime (CurlLibrary.h ...)
// includes the library's own header and then turns each function the runtime calls into a macro
// of the same name that calls through KELVAT_DELAYED, so the code calling it reads as usual.
#pragma once

#include <mutex>

class TDelayLoadedLibrary {
public:
  // fileName: as the dynamic loader looks it up ("libcurl.so.4").
  explicit TDelayLoadedLibrary(const char* fileName) : FFileName(fileName) {}
  TDelayLoadedLibrary(const TDelayLoadedLibrary&) = delete;
  TDelayLoadedLibrary& operator=(const TDelayLoadedLibrary&) = delete;

  // The address of one of the library's functions, the library opened first; raises Exception
  // naming the library (and the function) when either is missing. The library stays open.
  void* Symbol(const char* name);

private:
  const char* FFileName;
  std::mutex FLock;
  void* FHandle = nullptr;
};

// The function `name` of the library, with the type its header declares; looked up once.
#define KELVAT_DELAYED(library, name)                                                          \
  ([]() {                                                                                      \
    static const auto function = reinterpret_cast<decltype(&::name)>((library).Symbol(#name)); \
    return function;                                                                           \
  }())
