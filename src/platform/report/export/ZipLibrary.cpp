// Where the dynamic loader finds libzip, from the build's configuration.
#include "platform/report/export/ZipLibrary.h"

TDelayLoadedLibrary& ZipLibrary() {
  static TDelayLoadedLibrary library(KELVAT_LIBRARY_FILE_zip);
  return library;
}
