// The event adapters a script procedure assigned to a component's event runs through: for each
// adapter class the script interface names, the parameters the procedure declares and how the
// event's native arguments become the procedure's and its var values come back, by position.
#pragma once

#include "platform/pascal/Host.h"

#include <QString>

namespace kelvat {

struct TScriptEventAdapter {
  QString Parameters;  // the procedure's parameter list ("Sender: TObject; ACol, ARow: Integer")
  pascal::TEventAdapter Adapter;
};

// Null for a class no adapter has.
const TScriptEventAdapter* FindEventAdapter(const QString& adapterClass);

}  // namespace kelvat
