// The helpers the packs share, and the registration of every pack in order.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QScopeGuard>

namespace kelvat::packs {

namespace {

// The script procedure's parameters for each event type of the class library, as scripts
// declare their handlers.
QString EventParams(const QString& eventType) {
  // Built once, at the first call, and shared by all later ones. The names and "var" marks are
  // what a script's handler is declared with.
  static const QHash<QString, QString> params{
      {QStringLiteral("TNotifyEvent"), QStringLiteral("Sender: TObject")},
      {QStringLiteral("TKeyEvent"), QStringLiteral("Sender: TObject; var Key: Word; Shift: TShiftState")},
      {QStringLiteral("TKeyPressEvent"), QStringLiteral("Sender: TObject; var Key: Char")},
      {QStringLiteral("TMouseEvent"),
       QStringLiteral("Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer")},
      {QStringLiteral("TMouseMoveEvent"), QStringLiteral("Sender: TObject; Shift: TShiftState; X, Y: Integer")},
      {QStringLiteral("TCloseEvent"), QStringLiteral("Sender: TObject; var Action: TCloseAction")},
      {QStringLiteral("TCloseQueryEvent"), QStringLiteral("Sender: TObject; var CanClose: Boolean")},
  };
  // An event type not in the table gives an empty string, which AddComponentClass takes as a sign
  // to leave that event out.
  return params.value(eventType);
}

// The classes without type information, most derived last.
QList<QPair<QString, bool (*)(const TObject*)>>& PlainClasses() {
  // A local static, so the list exists before its first use whichever caller comes first. It
  // belongs to the process and not to one host.
  static QList<QPair<QString, bool (*)(const TObject*)>> classes;
  return classes;
}

}  // namespace

// Registers the class with the host and also remembers its instance test, which ScriptClassName
// needs for objects that cannot name themselves.
void AddPlainClass(pascal::THostInterface& host, const QString& className, const QString& ancestor,
                   const TScriptMembers& members) {
  host.AddClass(className, ancestor).AddMembers(members);
  auto& classes = PlainClasses();
  if (!members.IsInstance) return;
  // Another host may register the same packs again. The list outlives a host, so a name already in
  // it is left in its place.
  for (const auto& known : classes)
    if (known.first == className) return;
  classes.append({className, members.IsInstance});
}

// Asks the object itself when it is a TPersistent, and otherwise tries the remembered tests.
QString ScriptClassName(const TObject* object) {
  if (auto* p = dynamic_cast<const TPersistent*>(object)) return p->ClassName();
  const auto& classes = PlainClasses();
  // Runs backwards because a base class's test also accepts its descendants: a TMemIniFile would
  // pass as TCustomIniFile if the search began at the front.
  for (qsizetype i = classes.size() - 1; i >= 0; --i)
    if (classes[i].second(object)) return classes[i].first;
  return QStringLiteral("TObject");
}

pascal::THostClassEntry AddComponentClass(pascal::THostInterface& host, const QString& className,
                                          const QString& ancestor) {
  pascal::THostClassEntry entry = host.AddClass(className, ancestor);
  const TClassInfo* info = GetClass(className);
  // The constructor is added only when the host's entry is bound to this same type information, so
  // Create cannot make an object of a different class from the one named.
  if (info && info->IsCreatable() && entry.Class().Published == info)
    entry.AddConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                         [info](TObject*, TVariant* args, int count) -> TVariant {
                           // A missing argument, nil or an object that is no component all give a
                           // null owner.
                           auto* owner = count > 0 ? dynamic_cast<TComponent*>(args[0].ToObject()) : nullptr;
                           return TVariant(static_cast<TObject*>(info->Create(owner)));
                         });
  // The class's events, so a script assigns its procedures to them.
  if (info)
    for (const TPropInfo* p : info->Properties())
      if (p->Kind == TTypeKind::tkMethod && p->EventType)
        if (const QString params = EventParams(p->EventType->Name); !params.isEmpty()) entry.AddEvent(p->Name, params);
  return entry;
}

QString NativeFileName(const QString& scriptName) { return StoredPathToNative(scriptName, QString()); }

// A number is taken as a finished mask. An array is joined with "or", so items 1 and 4 give 5, a
// repeated item changes nothing and an empty array gives 0.
unsigned SetMask(const TVariant& value) {
  if (!value.IsArray()) return unsigned(value.ToInt64());
  unsigned mask = 0;
  for (const TVariant& item : value.ArrayItems()) mask |= unsigned(item.ToInt64());
  return mask;
}

// The order matters, as later packs name classes of earlier ones as ancestors; a new pack belongs
// after those it builds on.
void RegisterStandardPacks(pascal::THostInterface& host) {
  RegisterClassesPack(host);
  RegisterGraphicsPack(host);
  RegisterControlsPack(host);
  RegisterExtControlsPack(host);
  RegisterMenusPack(host);
  RegisterDialogsPack(host);
  RegisterIniFilesPack(host);
  RegisterDataSetsPack(host);
  RegisterPrintersPack(host);
  RegisterChartsPack(host);
}

void SaveToFileUTF8(TStringList& list, const QString& scriptName) {
  const bool bom = list.WriteBOM();
  list.SetWriteBOM(true);
  // The guard puts the flag back even when SaveToFile throws.
  const auto restore = qScopeGuard([&] { list.SetWriteBOM(bom); });
  list.SaveToFile(NativeFileName(scriptName));
}

}  // namespace kelvat::packs
