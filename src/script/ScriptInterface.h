// The runtime's script interface: every set, enumeration, constant, class with its members,
// object and global function that scripts see beyond the engine's standard library, kept as one
// table of rows in registration order and registered by one walk over it. A member row belongs to
// the class or extension row above it. The declaration texts are the designer's, irregular ones
// included, since scripts written for the designer's runtime rely on exactly these.
#pragma once

#include "platform/rtl/Object.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <span>

namespace kelvat::pascal {
class THostInterface;
}

namespace kelvat {

enum class TInterfaceEntry : unsigned char {
  Set,               // Name: the type; Text: the members, comma-separated (values 1, 2, 4 ...)
  Enum,              // Name: the type; Text: the members (values 0, 1, 2 ...)
  Const,             // Name; Text: its type; Value
  Class,             // Name; Text: the ancestor's name, or null
  Extension,         // Name: a class the engine knows already, which gains the rows below
  Constructor,       // Name: the declaration
  Method,            // Name: the declaration
  Property,          // Name; Text: its type
  ReadOnlyProperty,  // Name; Text: its type
  IndexProperty,     // Name; Text: the index types, comma-separated; Type: its type
  DefaultProperty,   // the same, and the class's default
  Event,             // Name; Text: the adapter class that calls the script procedure
  Object,            // Name; Text: its class
  Global,            // Name: the declaration
};

struct TInterfaceRow {
  TInterfaceEntry Kind;
  const char* Name;
  const char* Text = nullptr;
  const char* Type = nullptr;
  qint64 Value = 0;
};

// Every row, in registration order.
std::span<const TInterfaceRow> ScriptInterfaceRows();

// The name a member or global row declares: the row's name for properties and events, the first
// identifier after the keyword for declarations.
QString InterfaceRowName(const TInterfaceRow& row);

// The parameter list of the script procedure that an adapter class calls ("Sender: TObject;
// var Key: Integer; Shift: Integer"); empty for a class it does not know.
QString EventAdapterParameters(const QString& adapterClass);

// The objects the Object rows name ("Screen", "MediaPlayer"); null when there is none.
using TInterfaceObjects = std::function<TObject*(const QString& name)>;

// Walks the rows once, in order, and registers each on host. Members reach the host's
// dispatchers, which the caller installs.
void RegisterScriptInterface(pascal::THostInterface& host, const TInterfaceObjects& objects);

}  // namespace kelvat
