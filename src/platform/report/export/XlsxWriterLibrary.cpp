// Where the dynamic loader finds the workbook writer, from the build's configuration.
#include "platform/report/export/XlsxWriterLibrary.h"

TDelayLoadedLibrary& XlsxWriterLibrary() {
  static TDelayLoadedLibrary library(KELVAT_LIBRARY_FILE_xlsxwriter);
  return library;
}
