// Where the dynamic loader finds the QR code encoder, from the build's configuration.
#include "platform/report/QRencodeLibrary.h"

TDelayLoadedLibrary& QRencodeLibrary() {
  static TDelayLoadedLibrary library(KELVAT_LIBRARY_FILE_qrencode);
  return library;
}
