// Every method, constructor, property, indexed property, event and global function that the
// script interface declares is served, as a script reaches it: by code bound to the member, by a
// dispatcher handler of its class or an ancestor's, by a published property of its class, or (an
// event) by a published event of its class whose adapter the engine knows. The rows served by
// nothing yet are the known gaps below, grouped by class.
//
// When you serve a row, take it out of KnownGaps: the test fails on a served row that is still
// listed, as it does on an unserved row that is not, so the list says what scripts cannot reach
// today. A failure prints the rows to add or remove in the list's own form. Member forms:
// "Name" a method, a constructor (Create), a property read or an event; "Name:=" a property
// write; "Name[]" and "Name[]:=" an indexed property's read and write. Class "" holds the global
// functions.
#include "platform/pascal/Engine.h"
#include "platform/rtl/TypeInfo.h"
#include "script/RuntimeHandlers.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"
#include "script/globals/GlobalFunctions.h"
#include "script/packs/Packs.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <vector>

using namespace kelvat;
using pascal::THostClass;
using TAccess = TScriptDispatcher::TAccess;

namespace {

struct TGapRow {
  const char* Class;
  const char* Members;  // separated by spaces
};

// Rows the runtime does not serve yet.
const std::vector<TGapRow> KnownGaps = {};

// Gaps the interface itself has, which stay: TAForm's OnWheel is declared with nothing it could
// hold, and these indexed properties are read-only in use (a write is refused, never dropped).
const std::vector<TGapRow> DeclaredGaps = {
    {"TScreen", "Forms[]:="},
    {"TNxColumns", "Item[]:="},
    {"TAForm", "OnWheel OnWheel:= Controls[]:= Components[]:="},
    {"TdbStringGridEx", "Cell[]:= Row[]:="},
    {"TChart", "Series[]:="},
};

// One script-visible use of a row: where it belongs, its form in the lists, and whether it is served.
struct TUse {
  QString Class;
  QString Member;
  bool Served = false;
};

class DispatcherCoverage : public ::testing::Test {
protected:
  pascal::TPascalEngine E;
  TScriptDispatcher D{E.Host()};

  void SetUp() override {
    // As the running program has it: the handlers first, then the standard classes and the
    // runtime's interface registered into the engine.
    D.Install();
    AddRuntimeHandlers(D, {});
    AddGlobalFunctions(D, {}, {});
    packs::RegisterStandardPacks(E.Host());
    RegisterScriptInterface(E.Host(), {});
  }

  const TClassInfo* PublishedOf(const QString& cls) {
    const THostClass* c = E.Host().ClassNamed(cls);
    if (const TClassInfo* info = c ? c->FindPublished() : nullptr) return info;
    return GetClass(cls);
  }

  const TPropInfo* PublishedProperty(const QString& cls, const QString& name, bool event) {
    const TClassInfo* info = PublishedOf(cls);
    const TPropInfo* p = info ? info->FindProperty(name) : nullptr;
    if (!p || (p->Kind == TTypeKind::tkMethod) != event) return nullptr;
    return p;
  }

  // Every use of every member row, in row order.
  QList<TUse> Uses() {
    QList<TUse> uses;
    QString cls;
    for (const TInterfaceRow& row : ScriptInterfaceRows()) {
      const QString name = InterfaceRowName(row), upper = name.toUpper();
      auto add = [&](const QString& member, bool served) { uses.append({cls, member, served}); };
      // Where a script finds the member: its own class or the ancestor that declared it first.
      const THostClass* c = cls.isEmpty() ? nullptr : E.Host().ClassNamed(cls);
      const THostClass* where = nullptr;
      const THostClass::TProperty* p = c ? c->FindProperty(upper, &where) : nullptr;
      const bool bound = c && !p && c->FindMethod(upper, &where) && where->MethodCode.contains(upper);
      const QString at = where ? where->Name : cls;
      switch (row.Kind) {
        case TInterfaceEntry::Class:
        case TInterfaceEntry::Extension: cls = name; break;
        case TInterfaceEntry::Constructor:
          add(name, (c && c->ConstructorBound) || D.Serves(TAccess::Construct, cls, name));
          break;
        case TInterfaceEntry::Method: add(name, bound || D.Serves(TAccess::Call, at, name)); break;
        case TInterfaceEntry::Property:
        case TInterfaceEntry::ReadOnlyProperty: {
          const TPropInfo* published = PublishedProperty(cls, name, false);
          add(name, (p && p->Get) || D.Serves(TAccess::Get, at, name) || published);
          if (row.Kind == TInterfaceEntry::Property)
            add(name + QStringLiteral(":="),
                (p && p->Set) || D.Serves(TAccess::Set, at, name) || (published && published->Set));
          break;
        }
        case TInterfaceEntry::IndexProperty:
        case TInterfaceEntry::DefaultProperty:
          add(name + QStringLiteral("[]"),
              (p && p->IndexGet) || D.Serves(TAccess::Call, at, name + QStringLiteral(".GET")));
          add(name + QStringLiteral("[]:="),
              (p && p->IndexPut) || D.Serves(TAccess::Call, at, name + QStringLiteral(".SET")));
          break;
        case TInterfaceEntry::Event:
          add(name,
              PublishedProperty(cls, name, true) && !EventAdapterParameters(QString::fromLatin1(row.Text)).isEmpty());
          break;
        case TInterfaceEntry::Global: uses.append({QString(), name, D.Serves(TAccess::Call, QString(), name)}); break;
        default: break;
      }
    }
    return uses;
  }
};

QString Key(const QString& cls, const QString& member) { return cls + u'.' + member; }

QSet<QString> Listed(const std::vector<TGapRow>& table) {
  QSet<QString> keys;
  for (const TGapRow& row : table)
    for (const QString& m : QString::fromLatin1(row.Members).split(u' ', Qt::SkipEmptyParts))
      keys.insert(Key(QString::fromLatin1(row.Class), m));
  return keys;
}

// The members by class, in the lists' own form.
QString AsRows(const QList<TUse>& uses) {
  QMap<QString, QStringList> byClass;
  QStringList order;
  for (const TUse& u : uses) {
    if (!byClass.contains(u.Class)) order << u.Class;
    byClass[u.Class] << u.Member;
  }
  QString out;
  for (const QString& cls : order) out += QStringLiteral("    {\"%1\", \"%2\"},\n").arg(cls, byClass[cls].join(u' '));
  return out;
}

TEST_F(DispatcherCoverage, EveryRowIsServedOrAKnownGap) {
  const QSet<QString> known = Listed(KnownGaps), declared = Listed(DeclaredGaps);
  QList<TUse> unlisted, servedButListed;
  QSet<QString> seen;
  for (const TUse& u : Uses()) {
    const QString key = Key(u.Class, u.Member);
    seen.insert(key);
    const bool listed = known.contains(key) || declared.contains(key);
    if (!u.Served && !listed) unlisted << u;
    if (u.Served && listed) servedButListed << u;
  }
  QStringList stale;
  for (const QString& key : known | declared)
    if (!seen.contains(key)) stale << key;
  stale.sort();
  const QSet<QString> both = known & declared;
  EXPECT_TRUE(both.isEmpty()) << "In both lists: " << QStringList(both.values()).join(u", ").toStdString();
  EXPECT_TRUE(unlisted.isEmpty()) << "Served by nothing and not a known gap:\n" << AsRows(unlisted).toStdString();
  EXPECT_TRUE(servedButListed.isEmpty()) << "Served now; take them out of the gaps:\n"
                                         << AsRows(servedButListed).toStdString();
  EXPECT_TRUE(stale.isEmpty()) << "Listed, but no row declares them: " << stale.join(u", ").toStdString();
}

// A script passes an enumeration's or set's members as their ordinals, so every type it declares
// whose name the runtime's type information knows must have the runtime's members in its order:
// otherwise a property would take another member than the one the script named, or refuse it.
TEST(ScriptInterfaceEnumerations, TheRuntimesTypesHaveTheScriptsMembersInItsOrder) {
  QMap<QString, QStringList> declared;
  for (const TInterfaceRow& row : ScriptInterfaceRows()) {
    if (row.Kind != TInterfaceEntry::Enum && row.Kind != TInterfaceEntry::Set) continue;
    QStringList members = QString::fromLatin1(row.Text).split(QLatin1Char(','));
    for (QString& m : members) m = m.trimmed();
    declared.insert(QString::fromLatin1(row.Name), members);
  }
  QStringList differing;
  int compared = 0;
  for (const TEnumTypeInfo* type : RegisteredEnumTypes()) {
    const auto script = declared.constFind(type->Name);
    if (script == declared.constEnd()) continue;
    ++compared;
    const QStringList& own = type->IsSet() ? type->Element->Names : type->Names;
    if (own != *script)
      differing << type->Name + QStringLiteral(": ") + own.join(QStringLiteral(", ")) +
                       QStringLiteral("; the script: ") + script->join(QStringLiteral(", "));
  }
  EXPECT_GT(compared, 0) << "no declared type matched by name: the comparison proves nothing";
  EXPECT_TRUE(differing.isEmpty()) << differing.join(u'\n').toStdString();
}

}  // namespace
