// Built-in classes; see Classes.h.
#include "platform/pascal/Classes.h"

#include <QHash>
#include <memory>

namespace kelvat::pascal {

namespace {

// Sets up the built-in class table on the first call of Classes() and answers lookups from it. All
// owns the classes and ByName points into it by upper-cased name; each class is a separate heap
// object, so the pointers hold while the vector grows. BuiltinClass is the shared way in:
// ExceptionMatches uses it to test a raised class name against a handler's class, and
// ExceptionObject to give a caught exception its class.
struct TBuiltinClasses {
  std::vector<std::unique_ptr<TScriptClass>> All;
  QHash<QString, TScriptClass*> ByName;

  void Add(const char* name, const char* parent) {
    auto c = std::make_unique<TScriptClass>();
    c->Name = QString::fromLatin1(name);
    // A parent missing from ByName yields nullptr, which would quietly make the class a root;
    // hence the order of the table.
    c->Parent = parent ? ByName.value(QString::fromLatin1(parent).toUpper()) : nullptr;
    ByName.insert(c->Name.toUpper(), c.get());
    All.push_back(std::move(c));
  }

  TBuiltinClasses() {
    // Parents come before their children.
    static const char* const table[][2] = {
        {"TObject", nullptr},
        {"Exception", "TObject"},
        {"EAbort", "Exception"},
        {"EConvertError", "Exception"},
        {"EVariantError", "Exception"},
        {"EDatabaseError", "Exception"},
        {"EListError", "Exception"},
        {"EStringListError", "Exception"},
        {"EInOutError", "Exception"},
        {"EStreamError", "Exception"},
        {"EFileStreamError", "EStreamError"},
        {"EFCreateError", "EFileStreamError"},
        {"EFOpenError", "EFileStreamError"},
        {"EReadError", "EStreamError"},
        {"EWriteError", "EStreamError"},
        {"EOSError", "Exception"},
        {"EArgumentException", "Exception"},
        {"EArgumentOutOfRangeException", "EArgumentException"},
        {"EInvalidCast", "Exception"},
        {"EInvalidOperation", "Exception"},
        {"EAccessViolation", "Exception"},
        {"EExternal", "Exception"},
        {"EIntError", "EExternal"},
        {"EDivByZero", "EIntError"},
        {"ERangeError", "EIntError"},
        {"EIntOverflow", "EIntError"},
        {"EMathError", "EExternal"},
        {"EInvalidOp", "EMathError"},
        {"EZeroDivide", "EMathError"},
        {"EOverflow", "EMathError"},
        {"EStackOverflow", "Exception"},
        {"EOutOfMemory", "Exception"},
    };
    for (auto& row : table) Add(row[0], row[1]);
  }
};

const TBuiltinClasses& Classes() {
  static const TBuiltinClasses classes;
  return classes;
}

}  // namespace

const TScriptClass* BuiltinClass(const QString& name) { return Classes().ByName.value(name.toUpper()); }
// Relies on the table's first two rows being TObject and Exception, in that order.
const TScriptClass* ObjectClass() { return Classes().All[0].get(); }
const TScriptClass* ExceptionClass() { return Classes().All[1].get(); }

bool ExceptionMatches(const QString& className, const Exception* e, const TScriptClass* c) {
  // A built-in name is settled by its own parent chain alone: "EDivByZero" matches EExternal
  // through EIntError. The C++ object is asked only about names the table lacks.
  if (const TScriptClass* own = BuiltinClass(className)) return own->InheritsFrom(c);
  if (e && e->InheritsFrom(c->Name)) return true;
  // A class unknown here descends from Exception at least.
  return c == ExceptionClass() || c == ObjectClass();
}

TValue ExceptionObject(const QString& className, const QString& message) {
  auto* box = new TObjectBox;
  box->Class = BuiltinClass(className);
  // An unknown class behaves as Exception, while Name below keeps the name it was raised under.
  if (!box->Class) box->Class = ExceptionClass();
  box->Name = className;
  box->Message = message;
  return TValue::Box(vkObject, box);
}

}  // namespace kelvat::pascal
