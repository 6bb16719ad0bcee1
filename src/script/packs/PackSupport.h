// What the pack files share: a class of the component model registered under its ancestor with
// its constructor, members written as small functions of the object, and the file names scripts
// pass, which keep their Windows form until they reach the file system.
#pragma once

#include "platform/pascal/Host.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/rtl/Variant.h"

#include <QString>

class TStringList;

namespace kelvat::packs {

// A component class by its type information: its members come from there, and a creatable class
// gets "constructor Create(AOwner: TComponent)" making an instance of exactly that class.
pascal::THostClassEntry AddComponentClass(pascal::THostInterface& host, const QString& className,
                                          const QString& ancestor);

// A class without type information (a string list, a stream, an INI file) with its members.
void AddPlainClass(pascal::THostInterface& host, const QString& className, const QString& ancestor,
                   const TScriptMembers& members);
// An object's own class name: a component's from its type information, any other from the
// plain classes registered, the most derived that fits.
QString ScriptClassName(const TObject* object);

// Member code over an object of class C: f(self, args, count) gives the result (an empty
// variant for a procedure). The engine has checked the object's class before the call.
template <class C, class F>
TScriptMethod On(F f) {
  return [f](TObject* self, TVariant* args, int count) -> TVariant { return f(*static_cast<C*>(self), args, count); };
}

// A file name as a script gives it ("C:\Data\list.txt", "sub\list.txt"), on the file system.
QString NativeFileName(const QString& scriptName);

// Saves the lines to the file a script names in UTF-8 with its byte-order mark, whatever the
// list read; the list's own setting is left as it was.
void SaveToFileUTF8(TStringList& list, const QString& scriptName);

// The bit mask a set argument stands for: a bracket of members ([mbYes, mbNo]) or a number.
unsigned SetMask(const TVariant& value);

}  // namespace kelvat::packs
