// The class registry and the reading and writing of published properties by name.
#include "platform/rtl/TypeInfo.h"

#include <QHash>
#include <QLocale>
#include <QMutex>

// ---- enumerations and sets ------------------------------------------------------------------

int TEnumTypeInfo::IndexOf(const QString& name) const {
  // Trimming here lets StringToSet pass its pieces as split: in "[akLeft, akTop]" the second piece
  // is " akTop" and still matches.
  const QString trimmed = name.trimmed();
  for (int i = 0; i < Names.size(); ++i)
    if (Names.at(i).compare(trimmed, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TEnumTypeInfo::SetToString(unsigned mask) const {
  QStringList parts;
  // The mask has 32 bits and shifting 1u by 32 or more is undefined, so the loop ends at bit 31
  // however many names there are.
  for (int i = 0; i < Names.size() && i < 32; ++i)
    if (mask & (1u << i)) parts << Names.at(i);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

unsigned TEnumTypeInfo::StringToSet(const QString& text) const {
  QString body = text.trimmed();
  // Each bracket is optional: "[akLeft,akTop]" and "akLeft,akTop" give the same mask.
  if (body.startsWith(QLatin1Char('['))) body.remove(0, 1);
  if (body.endsWith(QLatin1Char(']'))) body.chop(1);
  unsigned mask = 0;
  for (const QString& part : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    // SkipEmptyParts drops only pieces of zero length; a piece of blanks, as in "[ ]", gets this
    // far and must not be looked up as a name. Both "[]" and "[ ]" give 0.
    if (part.trimmed().isEmpty()) continue;
    const int index = IndexOf(part);
    if (index < 0) throw EPropertyConvertError(QStringLiteral("Invalid property value"));
    // With ordinals 0 and 2 the mask becomes 1 | 4 = 5. A name given twice sets the same bit again
    // and changes nothing.
    mask |= 1u << index;
  }
  return mask;
}

namespace {

struct TEnumRegistry {
  // Guards both containers, which must change together: InOrder points into Types.
  QMutex Lock;
  std::deque<TEnumTypeInfo> Types;  // deque: entries keep their address
  QList<const TEnumTypeInfo*> InOrder;
};

TEnumRegistry& EnumRegistry() {
  // Built on first use, because the macros register their types while namespace-scope variables
  // are being initialised, and the order of that between source files is not fixed.
  static TEnumRegistry registry;
  return registry;
}

const TEnumTypeInfo& AddEnumType(TEnumTypeInfo info) {
  TEnumRegistry& r = EnumRegistry();
  QMutexLocker lock(&r.Lock);
  r.Types.push_back(std::move(info));
  // The pointer is taken after the move into the deque, so it addresses the stored entry and not
  // the parameter. Entries are never removed, which keeps the returned reference valid after the
  // lock is released.
  r.InOrder.append(&r.Types.back());
  return r.Types.back();
}

}  // namespace

const TEnumTypeInfo& RegisterEnumType(const QString& name, const QString& members) {
  TEnumTypeInfo info;
  info.Name = name;
  // A member's position in the text becomes its ordinal, so the list must carry no explicit
  // values. The macro passes its arguments as written, with a blank after each comma, hence the
  // trimming.
  for (const QString& member : members.split(QLatin1Char(','), Qt::SkipEmptyParts)) info.Names << member.trimmed();
  return AddEnumType(std::move(info));
}

const TEnumTypeInfo& RegisterSetType(const QString& name, const TEnumTypeInfo& element) {
  TEnumTypeInfo info;
  info.Name = name;
  // The names are copied so that IndexOf, SetToString and StringToSet work on the set's own entry
  // without going through Element.
  info.Names = element.Names;
  // Only the address is kept, so element must live as long as the registry; a reference from
  // EnumTypeOf does, as it refers to a registry entry.
  info.Element = &element;
  return AddEnumType(std::move(info));
}

QList<const TEnumTypeInfo*> RegisteredEnumTypes() {
  TEnumRegistry& r = EnumRegistry();
  QMutexLocker lock(&r.Lock);
  // Returns a copy of the list, so the caller can walk it without holding the lock while other
  // types are registered.
  return r.InOrder;
}

// ---- class information ------------------------------------------------------------------------

TClassInfo::TClassInfo(const QString& className, const TClassInfo* parent) : FClassName(className), FParent(parent) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  // The walk starts at the class itself, so a class inherits from itself. Names are compared
  // exactly here, while the overload taking a name ignores letter case.
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == &other || c->FClassName == other.FClassName) return true;
  return false;
}

bool TClassInfo::InheritsFrom(const QString& className) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c->FClassName.compare(className, Qt::CaseInsensitive) == 0) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(const QString& name) const {
  // Must be folded the same way as the key AddProperty inserts, or the look-up misses.
  const QString key = name.toCaseFolded();
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (const auto it = c->FPropIndex.constFind(key); it != c->FPropIndex.constEnd()) return &c->FProps[*it];
  return nullptr;
}

QList<const TPropInfo*> TClassInfo::Properties() const {
  // The ancestors' list is built first by recursion and then edited. If the parent gives Name,
  // Caption and this class declares Caption, Default, the result is Name, Caption (this class's
  // entry), Default.
  QList<const TPropInfo*> result = FParent ? FParent->Properties() : QList<const TPropInfo*>();
  for (const TPropInfo& p : FProps) {
    bool replaced = false;
    for (auto& existing : result)
      if (existing->Name.compare(p.Name, Qt::CaseInsensitive) == 0) {
        existing = &p;
        replaced = true;
        break;
      }
    if (!replaced) result.append(&p);
  }
  return result;
}

const TMethodInfo* TClassInfo::FindMethod(const QString& name) const {
  // The nearest class is searched first, so a method redeclared in a descendant hides the
  // ancestor's.
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (m.Name.compare(name, Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

QList<const TMethodInfo*> TClassInfo::Methods() const {
  QList<const TMethodInfo*> result = FParent ? FParent->Methods() : QList<const TMethodInfo*>();
  // Nothing is replaced here, unlike in Properties: a redeclared method is listed once for the
  // ancestor and again for this class.
  for (const TMethodInfo& m : FMethods) result.append(&m);
  return result;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  // FCreate stays empty unless the builder's Creatable() was called, as for a class that serves
  // only as a base.
  if (!FCreate) throw EClassNotFound(QStringLiteral("Class %1 cannot be created").arg(FClassName));
  return FCreate(owner);
}

TPropInfo& TClassInfo::AddProperty(TPropInfo info) {
  for (TPropInfo& p : FProps)
    if (p.Name.compare(info.Name, Qt::CaseInsensitive) == 0) {
      // The new entry takes over the old one's position, so FPropIndex needs no change. Pointers
      // to the entry stay valid but now see the new contents.
      p = std::move(info);
      return p;
    }
  FProps.push_back(std::move(info));
  // Runs after the push, so the position is the size less one: the third property is stored under
  // 2.
  FPropIndex.insert(FProps.back().Name.toCaseFolded(), int(FProps.size()) - 1);
  return FProps.back();
}

void TClassInfo::AddMethod(TMethodInfo info) { FMethods.push_back(std::move(info)); }

// ---- registry ---------------------------------------------------------------------------------

namespace {

struct TRegistry {
  QMutex Lock;
  QHash<QString, const TClassInfo*> ByName;  // lower-case names
  QList<const TClassInfo*> InOrder;
};

TRegistry& Registry() {
  // Created by the first call, since KELVAT_REGISTER_CLASS objects register their classes during
  // static initialisation, before main starts.
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterClass(const TClassInfo& info) {
  TRegistry& r = Registry();
  QMutexLocker lock(&r.Lock);
  const QString key = info.ClassName().toLower();
  // The first registration of a name wins and a later one is ignored, which also keeps InOrder
  // free of duplicates.
  if (r.ByName.contains(key)) return;
  // Only the address is stored, so info must outlive the registry; the static inside a
  // StaticClassInfo function does.
  r.ByName.insert(key, &info);
  r.InOrder.append(&info);
}

const TClassInfo* GetClass(const QString& className) {
  TRegistry& r = Registry();
  QMutexLocker lock(&r.Lock);
  // Lower-cased like the key in RegisterClass; the two must stay alike.
  return r.ByName.value(className.trimmed().toLower(), nullptr);
}

const TClassInfo& FindClass(const QString& className) {
  const TClassInfo* info = GetClass(className);
  if (!info) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
  return *info;
}

QList<const TClassInfo*> RegisteredClasses() {
  TRegistry& r = Registry();
  QMutexLocker lock(&r.Lock);
  return r.InOrder;
}

// ---- property access --------------------------------------------------------------------------

namespace typeinfo_detail {

void RaiseNotCallable(const QString& typeName) {
  throw EPropertyError(QStringLiteral("Events of type %1 cannot be called with variants").arg(typeName));
}

static const TComponent* RootOf(const TComponent* c) {
  while (c && c->Owner() && c->Owner()->Owner()) c = c->Owner();
  // A form's owner is the application: the form itself is the root.
  return c;
}

TComponent* FindReferencedComponent(const TObject* instance, const QString& name) {
  const auto* component = dynamic_cast<const TComponent*>(instance);
  if (!component) return nullptr;
  const TComponent* root = RootOf(component);
  // The root is tested separately because it is the starting point of the search; its own name
  // comes before those of its components.
  if (root->Name().compare(name, Qt::CaseInsensitive) == 0) return const_cast<TComponent*>(root);
  if (TComponent* found = root->FindComponent(name)) return found;
  // "Form.Component" reaches a component of another form of the same owner.
  const int dot = name.indexOf(QLatin1Char('.'));
  // A dot in first place leaves no form name and is refused. For "Form2.Edit1" dot is 5, so
  // left(5) is "Form2" and mid(6) is "Edit1".
  if (dot > 0 && root->Owner()) {
    if (TComponent* form = root->Owner()->FindComponent(name.left(dot))) return form->FindComponent(name.mid(dot + 1));
  }
  return nullptr;
}

}  // namespace typeinfo_detail

namespace {

[[noreturn]] void UnknownProperty(const QString& name) {
  throw EPropertyError(QStringLiteral("Unknown property: '%1'").arg(name));
}

[[noreturn]] void InvalidValue() { throw EPropertyConvertError(QStringLiteral("Invalid property value")); }

// Walks "A.B.C" to the object holding C and C's info.
struct TResolved {
  TPersistent* Instance = nullptr;
  const TPropInfo* Info = nullptr;
};

// For "Font.Size" the first round reads the Font object through its getter, and the second finds
// Size in that object's class and returns both. Errors name the whole path, not the part that
// failed.
TResolved Resolve(const TPersistent* instance, const QString& path) {
  if (!instance) throw EPropertyError(QStringLiteral("Unknown property: '%1'").arg(path));
  TPersistent* current = const_cast<TPersistent*>(instance);
  const QStringList parts = path.split(QLatin1Char('.'));
  for (int i = 0; i < parts.size(); ++i) {
    const TPropInfo* info = current->ClassInfo().FindProperty(parts.at(i).trimmed());
    if (!info) UnknownProperty(path);
    // The last property is returned without being read, so a write-only one or one whose value is
    // null still resolves.
    if (i == parts.size() - 1) return {current, info};
    // A string list is tkClass too, but it has no ClassTypeOf and reads as a plain pointer, so a
    // path cannot go through it.
    if (info->Kind != TTypeKind::tkClass || !info->ClassTypeOf) UnknownProperty(path);
    auto* next = dynamic_cast<TPersistent*>(info->Get(current).ToObject());
    // A reference that is currently null ends the path here with the same error as an unknown
    // name.
    if (!next) UnknownProperty(path);
    current = next;
  }
  // Not reached: split gives at least one part, even for an empty path, and the round for the last
  // part returns or raises.
  UnknownProperty(path);
}

[[noreturn]] void ReadOnly(const TPropInfo* info) {
  throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(info->Name));
}

// Leaves value untouched when it returns false. "-1" counts as true because BoolToStr writes it by
// default.
bool ParseBoolean(const QString& text, bool& value) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") ||
      t.compare(QLatin1String("-1"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
    value = false;
    return true;
  }
  return false;
}

// A value converted to what the property's Set expects, by the rules for its kind.
TVariant Normalise(const TPropInfo* info, const TVariant& value) {
  // Failed variant conversions are turned into EPropertyConvertError below, so callers meet one
  // error for a value that does not fit, whatever its source type.
  try {
    switch (info->Kind) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkInt64: {
        if (value.IsString()) {
          bool ok = false;
          const qint64 n = value.ToString().trimmed().toLongLong(&ok);
          if (!ok) InvalidValue();
          return info->Kind == TTypeKind::tkInteger ? TVariant(int(n)) : TVariant(n);
        }
        return info->Kind == TTypeKind::tkInteger ? TVariant(value.ToInteger()) : TVariant(value.ToInt64());
      }
      case TTypeKind::tkFloat: {
        if (value.IsString()) {
          bool ok = false;
          // The C locale keeps the decimal point a ".", whatever the user's regional settings are.
          const double d = QLocale::c().toDouble(value.ToString().trimmed(), &ok);
          if (!ok) InvalidValue();
          return TVariant(d);
        }
        return TVariant(value.ToDouble());
      }
      case TTypeKind::tkString: return TVariant(value.ToString());
      case TTypeKind::tkBoolean: {
        if (value.IsString()) {
          bool b = false;
          if (!ParseBoolean(value.ToString(), b)) InvalidValue();
          return TVariant(b);
        }
        return TVariant(value.ToBoolean());
      }
      case TTypeKind::tkEnumeration: {
        int ordinal = -1;
        if (value.IsString()) {
          // Names are tried before numbers: for TAlign declared as alNone, alTop, alBottom, both
          // "alTop" and "1" give 1.
          ordinal = info->EnumType->IndexOf(value.ToString());
          if (ordinal < 0) {
            bool ok = false;
            ordinal = value.ToString().trimmed().toInt(&ok);
            if (!ok) InvalidValue();
          }
        } else if (value.VarType() == varBoolean) {
          ordinal = value.ToBoolean() ? 1 : 0;
        } else {
          ordinal = value.ToInteger();
        }
        // Applies to all three sources above. With three names the ordinals 0 to 2 pass, while -1
        // and 3 are refused.
        if (ordinal < 0 || ordinal >= info->EnumType->Names.size()) InvalidValue();
        return TVariant(ordinal);
      }
      case TTypeKind::tkSet: {
        // Widened to 64 bits so that a mask with bit 31 set does not turn negative.
        if (value.IsString()) return TVariant(qint64(info->EnumType->StringToSet(value.ToString())));
        const qint64 mask = value.ToInt64();
        // With four elements the masks 0 to 15 pass and 16, a bit without a name, is refused.
        if (mask < 0 || (info->EnumType->Names.size() < 32 && mask >= (qint64(1) << info->EnumType->Names.size())))
          InvalidValue();
        return TVariant(mask);
      }
      case TTypeKind::tkClass:
      // Passed on unchanged: the checks on an object's class are in the property's own Set, built
      // by TClassBuilder.
      case TTypeKind::tkMethod: return value;
    }
  } catch (const EVariantError&) {
    InvalidValue();
  }
  return value;
}

}  // namespace

const TPropInfo* GetPropInfo(const TPersistent* instance, const QString& name) {
  if (!instance) return nullptr;
  try {
    // Resolving a path runs the getters of the objects along it, so even this query can execute
    // component code.
    return Resolve(instance, name).Info;
  } catch (const EPropertyError&) {
    return nullptr;
  }
}

bool IsPublishedProp(const TPersistent* instance, const QString& name) {
  return GetPropInfo(instance, name) != nullptr;
}

TVariant GetPropValue(const TPersistent* instance, const QString& name) {
  const TResolved r = Resolve(instance, name);
  return GetPropValue(r.Instance, *r.Info);
}

TVariant GetPropValue(const TPersistent* instance, const TPropInfo& info) {
  if (info.Kind == TTypeKind::tkMethod) {
    // Event slots are public fields that code can clear directly, leaving the recorded method name
    // behind. Asking the slot first avoids reporting that old name.
    if (info.IsAssigned && !info.IsAssigned(instance)) return TVariant(QString());
    return TVariant(instance->EventMethodName(info.Name));
  }
  if (!info.Get) throw EPropertyError(QStringLiteral("Property %1 is write-only").arg(info.Name));
  return info.Get(instance);
}

void SetPropValue(TPersistent* instance, const QString& name, const TVariant& value) {
  const TResolved r = Resolve(instance, name);
  SetPropValue(r.Instance, *r.Info, value);
}

void SetPropValue(TPersistent* instance, const TPropInfo& info, const TVariant& value) {
  if (info.Kind == TTypeKind::tkMethod) {
    // An event is written by its method's name, so Empty and Null become the empty text, which
    // clears it.
    SetPropText(instance, info.Name, value.IsEmpty() || value.IsNull() ? QString() : value.ToString());
    return;
  }
  if (info.Kind == TTypeKind::tkClass && value.IsString() && info.SetText) {
    info.SetText(instance, value.ToString());
    return;
  }
  // Identifiers such as "clRed" need the property's own SetText; Normalise accepts only digits and
  // would reject them.
  if (info.Kind == TTypeKind::tkInteger && value.IsString() && info.SetText) {
    info.SetText(instance, value.ToString());
    return;
  }
  // Checked after the text forms, since a property may have SetText without Set.
  if (!info.Set) ReadOnly(&info);
  info.Set(instance, Normalise(&info, value));
}

QString GetPropText(const TPersistent* instance, const QString& name) {
  const TResolved r = Resolve(instance, name);
  const TPropInfo* info = r.Info;
  // Colours, component references and string lists supply their own text, which must come before
  // the general rules for their kinds.
  if (info->GetText) return info->GetText(r.Instance);
  const TVariant value = GetPropValue(r.Instance, info->Name);
  switch (info->Kind) {
    case TTypeKind::tkBoolean: return value.ToBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TTypeKind::tkEnumeration: {
      const int ordinal = value.ToInteger();
      // An ordinal without a name is written as a number, so reading never fails on it.
      return ordinal >= 0 && ordinal < info->EnumType->Names.size() ? info->EnumType->Names.at(ordinal)
                                                                    : QString::number(ordinal);
    }
    case TTypeKind::tkSet: return info->EnumType->SetToString(unsigned(value.ToInt64()));
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3".
    case TTypeKind::tkFloat: return QLocale::c().toString(value.ToDouble(), 'g', 15);
    case TTypeKind::tkClass: {
      // An object that is not a component, such as a font, has no name to give and reads as empty
      // text.
      auto* component = dynamic_cast<TComponent*>(value.IsEmpty() ? nullptr : value.ToObject());
      return component ? component->Name() : QString();
    }
    default: return value.ToString();
  }
}

void SetPropText(TPersistent* instance, const QString& name, const QString& text) {
  const TResolved r = Resolve(instance, name);
  const TPropInfo* info = r.Info;
  if (info->Kind == TTypeKind::tkMethod) {
    if (text.trimmed().isEmpty()) {
      ClearEventHandler(r.Instance, info->Name);
      return;
    }
    // For an instance that is not a component this is null, so the loop below does not run and the
    // error is raised.
    auto* component = dynamic_cast<TComponent*>(r.Instance);
    // Look up the owner chain: the first one that publishes a method of that name answers.
    for (TComponent* c = component; c; c = c->Owner()) {
      if (c->ClassInfo().FindMethod(text.trimmed())) {
        // The component that publishes the method becomes the target, so the handler runs on that
        // owner and not on the instance holding the event.
        SetMethodProp(r.Instance, info->Name, c, text.trimmed());
        return;
      }
    }
    throw EPropertyError(QStringLiteral("Method %1 not found").arg(text.trimmed()));
  }
  if (info->SetText) {
    info->SetText(r.Instance, text);
    return;
  }
  if (!info->Set) ReadOnly(info);
  // Wrapped as a string variant, the text follows the same conversion rules as a string passed to
  // SetPropValue.
  info->Set(r.Instance, Normalise(info, TVariant(text)));
}

void SetMethodProp(TPersistent* instance, const QString& eventName, TObject* target, const QString& methodName) {
  const TResolved r = Resolve(instance, eventName);
  if (r.Info->Kind != TTypeKind::tkMethod)
    throw EPropertyError(QStringLiteral("Property %1 is not an event").arg(r.Info->Name));
  auto* persistent = dynamic_cast<TPersistent*>(target);
  const TMethodInfo* method = persistent ? persistent->ClassInfo().FindMethod(methodName) : nullptr;
  if (!method) throw EPropertyError(QStringLiteral("Method %1 not found").arg(methodName));
  // SetHandler unpacks the std::any by its exact std::function type, so slots must agree in that
  // type. The check comes before any change, leaving the old handler in place on failure.
  if (method->Type != r.Info->EventType && method->Type->SlotType != r.Info->EventType->SlotType)
    throw EPropertyError(
        QStringLiteral("Incompatible types: %1 and %2").arg(r.Info->EventType->Name, method->Type->Name));
  // The bound slot holds a plain pointer to target, so target must outlive the assignment or the
  // event must be cleared first.
  r.Info->SetHandler(r.Instance, method->Bind(target));
  // Recorded in the spelling of the declaration, not the caller's; GetPropValue returns this name.
  r.Instance->SetEventMethodName(r.Info->Name, method->Name);
}

void SetEventHandler(TPersistent* instance, const QString& eventName, TGenericHandler handler) {
  const TResolved r = Resolve(instance, eventName);
  if (r.Info->Kind != TTypeKind::tkMethod)
    throw EPropertyError(QStringLiteral("Property %1 is not an event").arg(r.Info->Name));
  // An empty handler clears the event. Wrapping it instead would make the slot look assigned and
  // fail when called.
  r.Info->SetHandler(r.Instance, handler ? r.Info->EventType->FromGeneric(std::move(handler)) : std::any());
  // A generic handler has no published name, and a name left from an earlier SetMethodProp would
  // be reported as the current one.
  r.Instance->SetEventMethodName(r.Info->Name, QString());
}

void ClearEventHandler(TPersistent* instance, const QString& eventName) {
  const TResolved r = Resolve(instance, eventName);
  if (r.Info->Kind != TTypeKind::tkMethod)
    throw EPropertyError(QStringLiteral("Property %1 is not an event").arg(r.Info->Name));
  r.Info->SetHandler(r.Instance, std::any());
  r.Instance->SetEventMethodName(r.Info->Name, QString());
}

bool IsEventAssigned(const TPersistent* instance, const QString& eventName) {
  const TResolved r = Resolve(instance, eventName);
  // A property that is not an event gives false, while an unknown name raises in Resolve.
  return r.Info->Kind == TTypeKind::tkMethod && r.Info->IsAssigned && r.Info->IsAssigned(r.Instance);
}

bool CallPublishedMethod(TObject* instance, const QString& methodName, TEventArgs& args) {
  auto* persistent = dynamic_cast<TPersistent*>(instance);
  const TMethodInfo* method = persistent ? persistent->ClassInfo().FindMethod(methodName) : nullptr;
  // Also the result for a null instance or one that is not a TPersistent, as the cast then gives
  // null.
  if (!method) return false;
  // Binds a temporary slot for this one call. CallSlot pads args up to the parameter count and
  // writes the values back, so the caller's list may grow.
  method->Type->CallSlot(method->Bind(instance), args);
  return true;
}
