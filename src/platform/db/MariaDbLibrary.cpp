// Where the dynamic loader finds the MySQL client library, from the build's configuration.
#include "platform/db/MariaDbLibrary.h"

TDelayLoadedLibrary& MariaDbLibrary() {
  static TDelayLoadedLibrary library(KELVAT_LIBRARY_FILE_mariadb);
  return library;
}
