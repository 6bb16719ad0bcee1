// The walk over the interface's rows.
#include "script/ScriptInterface.h"

#include "platform/pascal/Host.h"
#include "script/adapters/EventAdapters.h"

#include <optional>

namespace kelvat {

namespace {

// A null pointer gives an empty string, so rows that leave Text or Type out go through the same
// walk as full ones.
QString Latin(const char* text) { return text ? QString::fromLatin1(text) : QString(); }

}  // namespace

QString InterfaceRowName(const TInterfaceRow& row) {
  const QString name = Latin(row.Name);
  switch (row.Kind) {
    case TInterfaceEntry::Constructor:
    case TInterfaceEntry::Method:
    case TInterfaceEntry::Global: {
      // "function dbIndexToID (index: integer): integer" names dbIndexToID.
      const QString rest = name.section(u' ', 1).trimmed();
      // For the example the scan starts at the "d" of dbIndexToID and stops at the blank before
      // the bracket, so end is 11. A declaration with no blank after its first word gives an empty
      // name.
      qsizetype end = 0;
      while (end < rest.size() && (rest[end].isLetterOrNumber() || rest[end] == u'_')) ++end;
      return rest.left(end);
    }
    default: return name;
  }
}

QString EventAdapterParameters(const QString& adapterClass) {
  const TScriptEventAdapter* a = FindEventAdapter(adapterClass);
  return a ? a->Parameters : QString();
}

void RegisterScriptInterface(pascal::THostInterface& host, const TInterfaceObjects& objects) {
  using E = TInterfaceEntry;
  // The class that member rows are added to: the latest Class or Extension row's entry. Other rows
  // leave it as it is, and member rows dereference it unchecked, so the table must hold a Class or
  // Extension row before the first member.
  std::optional<pascal::THostClassEntry> cls;
  for (const TInterfaceRow& row : ScriptInterfaceRows()) {
    const QString name = Latin(row.Name), text = Latin(row.Text);
    switch (row.Kind) {
      case E::Set: host.AddEnumSet(name, text); break;
      case E::Enum: host.AddEnum(name, text); break;
      // The row's 64-bit Value is narrowed to int, so a constant has to fit 32 bits.
      case E::Const: host.AddConst(name, text, TVariant(int(row.Value))); break;
      case E::Class: cls.emplace(host.AddClass(name, text)); break;
      case E::Extension: cls.emplace(host.FindClass(name)); break;
      case E::Constructor: cls->AddConstructor(name); break;
      case E::Method: cls->AddMethod(name); break;
      case E::Property: cls->AddProperty(name, text, false); break;
      case E::ReadOnlyProperty: cls->AddProperty(name, text, true); break;
      case E::IndexProperty: cls->AddIndexProperty(name, text, Latin(row.Type)); break;
      case E::DefaultProperty: cls->AddDefaultProperty(name, text, Latin(row.Type)); break;
      case E::Event: {
        const TScriptEventAdapter* a = FindEventAdapter(text);
        // An adapter class that FindEventAdapter does not know still registers the event, with an
        // empty parameter list and a default-constructed adapter, and the walk goes on.
        cls->AddEvent(name, a ? a->Parameters : QString(), a ? a->Adapter : pascal::TEventAdapter());
        break;
      }
      // Calling an empty std::function would throw, so without a lookup the object is registered
      // as null.
      case E::Object: host.AddObject(name, objects ? objects(name) : nullptr, text); break;
      case E::Global: host.AddMethod(name); break;
    }
  }
}

}  // namespace kelvat
