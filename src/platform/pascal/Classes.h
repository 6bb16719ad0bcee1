// The classes every script knows without a host: TObject, Exception and the class library's
// exception hierarchy, so "on E: EConvertError do" matches what the library raises.
#pragma once

#include "platform/pascal/Types.h"

#include "platform/rtl/Exceptions.h"

namespace kelvat::pascal {

// Case-insensitive look-up among the built-in classes; nullptr when unknown.
const TScriptClass* BuiltinClass(const QString& name);
const TScriptClass* ObjectClass();
const TScriptClass* ExceptionClass();

// Whether an exception raised by the library, the host or a script belongs to class c.
bool ExceptionMatches(const QString& className, const Exception* e, const TScriptClass* c);
// The script's view of a caught exception: an object with ClassName and Message.
TValue ExceptionObject(const QString& className, const QString& message);

}  // namespace kelvat::pascal
