// Freeing what a script made: references to the object read nil before its destruction starts,
// and a component leaves its owner first.
#pragma once

#include "platform/rtl/Component.h"
#include "script/ScriptDispatcher.h"

#include <initializer_list>

namespace kelvat {

inline void FreeObject(TObject* object) {
  if (auto* component = dynamic_cast<TComponent*>(object)) return TComponent::Free(component);
  object->ReleaseReferences();
  delete object;
}

// The class's "Free" (and "Destroy" where it has one), taking only an instance of T.
template <class T>
void AddFree(TScriptDispatcher& d, const QString& cls, std::initializer_list<const char*> names) {
  for (const char* name : names)
    d.AddMethod(cls, QString::fromLatin1(name), [](TObject* self, QList<TVariant>&) -> TVariant {
      FreeObject(&Self<T>(self));
      return TVariant();
    });
}

}  // namespace kelvat
