// The QR code encoder, opened at the first code drawn; include it instead of <qrencode.h>.
#pragma once

#include <qrencode.h>

#include "platform/rtl/DelayLoad.h"

TDelayLoadedLibrary& QRencodeLibrary();

#define QRcode_encodeInput(...) KELVAT_DELAYED(QRencodeLibrary(), QRcode_encodeInput)(__VA_ARGS__)
#define QRcode_encodeString(...) KELVAT_DELAYED(QRencodeLibrary(), QRcode_encodeString)(__VA_ARGS__)
#define QRcode_free(...) KELVAT_DELAYED(QRencodeLibrary(), QRcode_free)(__VA_ARGS__)
#define QRinput_append(...) KELVAT_DELAYED(QRencodeLibrary(), QRinput_append)(__VA_ARGS__)
#define QRinput_free(...) KELVAT_DELAYED(QRencodeLibrary(), QRinput_free)(__VA_ARGS__)
#define QRinput_new2(...) KELVAT_DELAYED(QRencodeLibrary(), QRinput_new2)(__VA_ARGS__)
