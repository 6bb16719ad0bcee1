// libzip, opened at the first zip file written; include it instead of <zip.h>.
#pragma once

#include <zip.h>

#include "platform/rtl/DelayLoad.h"

// Sends the listed libzip calls through one shared TDelayLoadedLibrary, with macros that replace
// the declared names after the real header is read.
TDelayLoadedLibrary& ZipLibrary();

#define zip_close(...) KELVAT_DELAYED(ZipLibrary(), zip_close)(__VA_ARGS__)
#define zip_discard(...) KELVAT_DELAYED(ZipLibrary(), zip_discard)(__VA_ARGS__)
// On success the archive owns the source; on failure the caller still does and frees it with
// zip_source_free.
#define zip_file_add(...) KELVAT_DELAYED(ZipLibrary(), zip_file_add)(__VA_ARGS__)
#define zip_open(...) KELVAT_DELAYED(ZipLibrary(), zip_open)(__VA_ARGS__)
#define zip_set_file_compression(...) KELVAT_DELAYED(ZipLibrary(), zip_set_file_compression)(__VA_ARGS__)
#define zip_source_buffer(...) KELVAT_DELAYED(ZipLibrary(), zip_source_buffer)(__VA_ARGS__)
#define zip_source_free(...) KELVAT_DELAYED(ZipLibrary(), zip_source_free)(__VA_ARGS__)
#define zip_strerror(...) KELVAT_DELAYED(ZipLibrary(), zip_strerror)(__VA_ARGS__)
