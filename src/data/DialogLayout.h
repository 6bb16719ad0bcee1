// Laying out the configuration layer's fixed dialogs in code: a named control on its parent at
// its place, as a form file would have put it.
#pragma once

#include "platform/vcl/Controls.h"

template <typename T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height,
                const QString& caption = QString()) {
  auto* control = new T(owner);
  control->SetName(QString::fromLatin1(name));
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  if (!caption.isEmpty()) control->SetCaption(caption);
  return control;
}
