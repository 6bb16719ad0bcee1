// Freeing an object from a script (Free, Destroy): what the script made itself, and controls,
// which leave their parent and owner as they go. Any other object belongs to the one it is part
// of (a control's Font, a memo's Lines, a grid's Columns): freeing it would leave its owner with a
// dangling pointer, so the script gets an error and the object stays.
#pragma once

#include "script/ScriptDispatcher.h"

#include <initializer_list>

namespace kelvat {

void FreeScriptObject(TObject* object);

// The rows (Free, Destroy ...) of class cls that free an instance of T.
template <class T>
void AddFree(TScriptDispatcher& d, const QString& cls, std::initializer_list<const char*> names) {
  for (const char* name : names)
    d.AddMethod(cls, QString::fromLatin1(name), [](TObject* self, QList<TVariant>&) -> TVariant {
      FreeScriptObject(&Self<T>(self));
      return TVariant();
    });
}

}  // namespace kelvat
