// See ScriptError.h.
#include "platform/pascal/ScriptError.h"

#include "platform/rtl/Exceptions.h"

namespace kelvat::pascal {

// Rebuilds a script error as a library exception; an empty class name becomes "Exception".
Exception TScriptError::ToException() const {
  return Exception(ClassName.isEmpty() ? QStringLiteral("Exception") : ClassName, Message);
}

}  // namespace kelvat::pascal
