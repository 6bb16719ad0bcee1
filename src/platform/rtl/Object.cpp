// Weak references: an object and its references share one anchor, made with the first reference;
// the object clears it when it goes and the last of them frees it.
#include "platform/rtl/Object.h"

#include <utility>

void TObject::ReleaseAnchor() noexcept {
  TAnchor* anchor = std::exchange(FAnchor, nullptr);
  anchor->Object.store(nullptr, std::memory_order_release);
  if (anchor->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete anchor;
}

TObjectRef::TObjectRef(TObject* object) {
  if (!object) return;
  if (!object->FAnchor) object->FAnchor = new TObject::TAnchor{{object}, {1}};
  FAnchor = object->FAnchor;
  Retain();
}

void TObjectRef::Release() noexcept {
  if (FAnchor && FAnchor->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FAnchor;
  FAnchor = nullptr;
}
