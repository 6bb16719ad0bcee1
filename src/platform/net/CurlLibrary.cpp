// Where the dynamic loader finds libcurl, from the build's configuration.
#include "platform/net/CurlLibrary.h"

TDelayLoadedLibrary& CurlLibrary() {
  static TDelayLoadedLibrary library(KELVAT_LIBRARY_FILE_curl);
  return library;
}
