// The errors of the internet layer. Each carries the class name and a message that says what
// went wrong in words a user can act on (the server's own status line or answer where there is
// one), so callers can show it as it is or hand it to the script.
#pragma once

#include "platform/rtl/Exceptions.h"

KELVAT_DECLARE_EXCEPTION(ENetError, Exception)
// The server answered with an HTTP error status; the message is its status line.
KELVAT_DECLARE_EXCEPTION(EHTTPProtocolError, ENetError)
KELVAT_DECLARE_EXCEPTION(ESMTPError, ENetError)
KELVAT_DECLARE_EXCEPTION(EPOP3Error, ENetError)
KELVAT_DECLARE_EXCEPTION(ESOAPError, ENetError)
// The service answered with a SOAP fault; the message is its fault text.
KELVAT_DECLARE_EXCEPTION(ESOAPFault, ESOAPError)
