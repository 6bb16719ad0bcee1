// libcurl, opened the first time the runtime transfers something; include it instead of <curl/curl.h>.
#pragma once

// The library's compile-time option checks are macros of the same names as the functions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "platform/rtl/DelayLoad.h"

TDelayLoadedLibrary& CurlLibrary();

#define curl_easy_cleanup(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_cleanup)(__VA_ARGS__)
#define curl_easy_getinfo(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_getinfo)(__VA_ARGS__)
#define curl_easy_init(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_init)(__VA_ARGS__)
#define curl_easy_perform(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_perform)(__VA_ARGS__)
#define curl_easy_reset(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_reset)(__VA_ARGS__)
#define curl_easy_setopt(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_setopt)(__VA_ARGS__)
#define curl_easy_strerror(...) KELVAT_DELAYED(CurlLibrary(), curl_easy_strerror)(__VA_ARGS__)
#define curl_global_init(...) KELVAT_DELAYED(CurlLibrary(), curl_global_init)(__VA_ARGS__)
#define curl_slist_append(...) KELVAT_DELAYED(CurlLibrary(), curl_slist_append)(__VA_ARGS__)
#define curl_slist_free_all(...) KELVAT_DELAYED(CurlLibrary(), curl_slist_free_all)(__VA_ARGS__)
#define curl_version_info(...) KELVAT_DELAYED(CurlLibrary(), curl_version_info)(__VA_ARGS__)
