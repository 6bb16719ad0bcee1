// Where the dynamic loader finds GMime, from the build's configuration.
#include "platform/net/GMimeLibrary.h"

TDelayLoadedLibrary& GMimeLibrary() {
  static TDelayLoadedLibrary library(KELVAT_LIBRARY_FILE_gmime_3_0);
  return library;
}
