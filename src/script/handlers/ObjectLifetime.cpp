// The one road by which scripts free objects.
#include "script/handlers/ObjectLifetime.h"

#include "platform/pascal/Host.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"
#include "script/packs/PackSupport.h"

namespace kelvat {

void FreeScriptObject(TObject* object) {
  if (!object) return;
  if (!pascal::MadeByScript(object) && !dynamic_cast<TControl*>(object))
    throw EInvalidOperation(
        QStringLiteral("%1 belongs to another object and cannot be freed").arg(packs::ScriptClassName(object)));
  // References to it read nil before its destruction starts.
  if (auto* component = dynamic_cast<TComponent*>(object)) return TComponent::Free(component);
  object->ReleaseReferences();
  delete object;
}

}  // namespace kelvat
