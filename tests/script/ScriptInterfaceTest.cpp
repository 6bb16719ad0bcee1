// The runtime's script interface: every row of its table registers as what it says, a script
// naming every class, member, constant and global of it compiles, constants have their values,
// and a registered member whose handler is not built yet is a script error naming it.
#include "platform/pascal/Engine.h"
#include "platform/pascal/Routine.h"
#include "platform/rtl/StringList.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"

#include "../platform/rtl/QtPrinters.h"

#include <gtest/gtest.h>
#include <QHash>
#include <memory>
#include <utility>

using namespace kelvat;
using kelvat::pascal::THostClass;
using kelvat::pascal::TPascalEngine;

namespace {

// Widens the table's char texts so that they can be compared with and joined to QString. Bytes
// above 127 would be read as Latin-1, not as UTF-8.
QString Latin(const char* text) { return QString::fromLatin1(text); }

// A fresh engine, dispatcher and output buffer for each test. The tests look at the registered
// table either from C++, through the host's scope and classes, or from a script, through Compile
// and Run.
class ScriptInterface : public ::testing::Test {
protected:
  TPascalEngine E;
  // Built from E's host, so it must stay declared after E: members are constructed in this order
  // and destroyed in reverse, which keeps the host alive as long as the dispatcher.
  TScriptDispatcher Dispatcher{E.Host()};
  QString Out;

  // The dispatcher is installed before the interface is registered, and the shared-unit test below
  // keeps the same order. The writer collects what WriteLn prints, and it captures this, so it
  // must not be called once the fixture is gone.
  void SetUp() override {
    Dispatcher.Install();
    RegisterScriptInterface(E.Host(), {});
    E.SetWriter([this](const QString& s) { Out += s; });
  }
  // Gives an empty text on success, otherwise the message and its position. A test that expects an
  // empty text therefore prints the compiler's reason when it fails.
  QString Compile(const QString& source) {
    E.SetText(source);
    return E.Compile() ? QString() : E.ErrorMsg() + QStringLiteral(" at ") + E.ErrorPos();
  }
  // Gives what the script printed, or the compile error in its place, so one comparison covers
  // both. Out is cleared first because the tests call this in loops on the same engine, and the
  // text of one case would otherwise run into the next.
  QString Run(const QString& source) {
    Out.clear();
    const QString error = Compile(source);
    if (!error.isEmpty()) return error;
    E.Execute();
    return Out;
  }
  // The scope is searched by the upper-case name, while the table and the tests spell names in
  // mixed case. The result is null for an unknown name, so callers assert on it before they read a
  // field.
  const pascal::TSymbol* Symbol(const QString& name) { return E.Host().Scope().Find(name.toUpper()); }
};

TEST_F(ScriptInterface, EveryRowRegistersAsItSays) {
  // What scripts must see after the walk: a later member of the same name hides an earlier one,
  // a constant keeps its first value.
  QHash<QString, qint64> members, constants;
  // A first pass over the whole table is needed because symbols are looked up after registration
  // has ended, when a repeated name already has its final value. For members insert overwrites, so
  // the last row wins; for constants the contains test lets the first row win.
  for (const TInterfaceRow& row : ScriptInterfaceRows()) {
    if (row.Kind == TInterfaceEntry::Set || row.Kind == TInterfaceEntry::Enum) {
      const QStringList names = Latin(row.Text).split(u',');
      // The position in the list gives the value: the third name (i = 2) is worth 4 in a set and 2
      // in an enumeration. The shift is done in 64 bits, so members past the 31st still get a bit
      // of their own.
      for (int i = 0; i < names.size(); ++i)
        members.insert(names[i].trimmed(), row.Kind == TInterfaceEntry::Set ? qint64(1) << i : i);
    } else if (row.Kind == TInterfaceEntry::Const && !constants.contains(Latin(row.Name))) {
      constants.insert(Latin(row.Name), row.Value);
    }
  }
  int classes = 0, extensions = 0, globals = 0, sets = 0, enums = 0, consts = 0, objects = 0;
  // Member rows do not name their class: they belong to the last Class or Extension row before
  // them. The order of the table therefore matters, and a member row ahead of the first class
  // would use a null pointer here.
  const THostClass* cls = nullptr;
  for (const TInterfaceRow& row : ScriptInterfaceRows()) {
    const QString name = InterfaceRowName(row), upper = name.toUpper();
    // The label is built before the switch moves cls on, so a failing Class or Extension row is
    // shown behind the name of the class before it.
    SCOPED_TRACE(((cls ? cls->Name + u'.' : QString()) + name).toStdString());
    switch (row.Kind) {
      case TInterfaceEntry::Set:
      case TInterfaceEntry::Enum: {
        (row.Kind == TInterfaceEntry::Set ? sets : enums) += 1;
        ASSERT_TRUE(Symbol(name) && Symbol(name)->Kind == pascal::skType);
        for (const QString& m : Latin(row.Text).split(u',')) {
          const pascal::TSymbol* s = Symbol(m.trimmed());
          ASSERT_TRUE(s) << m.toStdString();
          // Compared with the final value from the first pass, not with the position in this row.
          // For a set whose names are used again by a later enumeration, the enumeration's numbers
          // are the right ones here.
          EXPECT_EQ(s->Value.I, members.value(m.trimmed())) << m.toStdString();
        }
        break;
      }
      case TInterfaceEntry::Const:
        ++consts;
        ASSERT_TRUE(Symbol(name));
        EXPECT_EQ(Symbol(name)->Value.I, constants.value(name));
        break;
      case TInterfaceEntry::Class:
      case TInterfaceEntry::Extension:
        (row.Kind == TInterfaceEntry::Class ? classes : extensions) += 1;
        // An Extension row also moves cls, so the rows after it are looked up in the class it
        // extends. The assertion on the next line matters because those rows dereference cls.
        cls = E.Host().ClassNamed(name);
        ASSERT_TRUE(cls);
        ASSERT_TRUE(Symbol(name) && Symbol(name)->Kind == pascal::skType);
        break;
      case TInterfaceEntry::Constructor: EXPECT_TRUE(cls->Constructor); break;
      case TInterfaceEntry::Method: EXPECT_TRUE(cls->FindMethod(upper)); break;
      case TInterfaceEntry::Property:
      case TInterfaceEntry::ReadOnlyProperty: {
        const THostClass::TProperty* p = cls->FindProperty(upper);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ReadOnly, row.Kind == TInterfaceEntry::ReadOnlyProperty);
        // A count of zero is what tells a plain property from an indexed one.
        EXPECT_EQ(p->IndexCount, 0);
        break;
      }
      case TInterfaceEntry::IndexProperty:
      case TInterfaceEntry::DefaultProperty: {
        const THostClass::TProperty* p = cls->FindProperty(upper);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->ReadOnly);  // every indexed property is writable
        // The row's text lists the indexes separated by commas, so one comma means two indexes. An
        // empty text would still count as one, because split keeps the empty part.
        EXPECT_EQ(p->IndexCount, Latin(row.Text).split(u',').size());
        if (row.Kind == TInterfaceEntry::DefaultProperty) EXPECT_EQ(cls->DefaultProperty, upper);
        break;
      }
      case TInterfaceEntry::Event: {
        const THostClass::TEvent* e = cls->FindEvent(upper);
        ASSERT_TRUE(e);
        // The event's text must be one that EventAdapterParameters knows; an empty answer fails
        // the row and prints the text.
        EXPECT_FALSE(EventAdapterParameters(Latin(row.Text)).isEmpty()) << row.Text;
        EXPECT_GE(e->Params.size(), 1u);
        break;
      }
      case TInterfaceEntry::Object:
        ++objects;
        ASSERT_TRUE(Symbol(name));
        // For an Object row the text is the name of the class the object is declared with.
        EXPECT_EQ(Symbol(name)->Type->Name, Latin(row.Text));
        break;
      case TInterfaceEntry::Global: {
        ++globals;
        const pascal::TSymbol* s = Symbol(name);
        ASSERT_TRUE(s && s->Kind == pascal::skRoutine);
        // The lookup goes by upper case, but the routine must keep the spelling of the table.
        EXPECT_EQ(s->Routine->Name, name);
        break;
      }
    }
  }
  // A member the class lacks is looked up in its ancestor's entry.
  for (auto [name, ancestor] :
       {std::pair{"TdbEdit", "TMaskEdit"}, {"TfrmMainKelvat", "TAForm"}, {"TdbStringGridEx", "TNextGrid"}}) {
    const THostClass* c = E.Host().ClassNamed(Latin(name));
    // Both are asserted because the next line reads the parent's name.
    ASSERT_TRUE(c && c->Parent) << name;
    EXPECT_EQ(c->Parent->Name, Latin(ancestor));
  }
  // These totals count rows, so a repeated name counts each time. They must be changed together
  // with the table; methods, properties, constructors and events have no total of their own.
  EXPECT_EQ(sets, 6);
  EXPECT_EQ(enums, 21);
  EXPECT_EQ(consts, 104);
  EXPECT_EQ(classes, 84);
  EXPECT_EQ(extensions, 23);
  EXPECT_EQ(objects, 2);
  EXPECT_EQ(globals, 90);
}

// A value a script can pass for a parameter of type t; var parameters need a variable.
QString ArgumentFor(const pascal::TType* t) {
  // The values only have to satisfy the compiler. An enumeration gives its first member, or 0 when
  // it has no names, and a kind without a case of its own gets 0.
  switch (t->Kind) {
    case pascal::tkEnum: return t->EnumNames.value(0, QStringLiteral("0"));
    case pascal::tkFloat: return QStringLiteral("0.5");
    case pascal::tkString: return QStringLiteral("''");
    case pascal::tkChar: return QStringLiteral("'a'");
    case pascal::tkBool: return QStringLiteral("False");
    case pascal::tkClass: return QStringLiteral("nil");
    case pascal::tkArray: return QStringLiteral("[1]");
    default: return QStringLiteral("0");
  }
}

// Collects one script in two parts, declarations and statements. Next numbers both the object
// variables (o) and the argument variables (a) and is never reset, so no two declarations share a
// name.
struct TScriptWriter {
  QString Vars, Body;
  int Next = 0;
  // Writes the argument list from parameter first onwards. With Next at 4, a string followed by a
  // var parameter gives ('', a5) and adds a declaration of a5 with the parameter's type to Vars.
  QString Arguments(const pascal::TRoutine& r, size_t first) {
    QStringList args;
    for (size_t i = first; i < r.Params.size(); ++i) {
      const pascal::TParam& p = r.Params[i];
      if (p.Mode == pascal::pmVar || p.Mode == pascal::pmOut) {
        const QString v = QStringLiteral("a%1").arg(++Next);
        Vars += QStringLiteral("  %1: %2;\n").arg(v, pascal::TypeName(p.Type));
        args << v;
      } else {
        args << ArgumentFor(p.Type);
      }
    }
    // Without arguments the parentheses are left out as well, so the call is the bare name.
    return args.isEmpty() ? QString() : u'(' + args.join(u", ") + u')';
  }
};

TEST_F(ScriptInterface, AScriptNamingEveryClassMemberConstantAndGlobalCompiles) {
  TScriptWriter w;
  QString object;
  const THostClass* cls = nullptr;
  for (const TInterfaceRow& row : ScriptInterfaceRows()) {
    const QString name = InterfaceRowName(row);
    switch (row.Kind) {
      case TInterfaceEntry::Set:
      case TInterfaceEntry::Enum:
        for (const QString& m : Latin(row.Text).split(u',')) w.Body += QStringLiteral("  v := %1;\n").arg(m.trimmed());
        break;
      case TInterfaceEntry::Const: w.Body += QStringLiteral("  v := %1;\n").arg(name); break;
      case TInterfaceEntry::Class:
      case TInterfaceEntry::Extension:
        cls = E.Host().ClassNamed(name);
        // Each Class or Extension row gets a variable of its own, so a class that is extended
        // later is declared under two names. The variables may stay unassigned because the
        // procedure using them is never run.
        object = QStringLiteral("o%1").arg(++w.Next);
        w.Vars += QStringLiteral("  %1: %2;\n").arg(object, name);
        break;
      case TInterfaceEntry::Constructor:
        // A constructor is called on the class name, not on the variable, and its arguments start
        // at parameter 0.
        w.Body += QStringLiteral("  %1 := %2.Create%3;\n").arg(object, cls->Name, w.Arguments(*cls->Constructor, 0));
        break;
      case TInterfaceEntry::Method: {
        const pascal::TRoutine* r = cls->FindMethod(name.toUpper());
        // Arguments start at parameter 1 here, as the object stands before the dot instead of in
        // the list. A routine without a result is written as a plain statement, since there is
        // nothing to assign to v.
        w.Body += QStringLiteral("  %1%2.%3%4;\n")
                      .arg(r->Result ? QStringLiteral("v := ") : QString(), object, name, w.Arguments(*r, 1));
        break;
      }
      // Assigning the property to itself makes the compiler accept both the read and the write in
      // one statement; a read-only property is just read into v.
      case TInterfaceEntry::Property: w.Body += QStringLiteral("  %1.%2 := %1.%2;\n").arg(object, name); break;
      case TInterfaceEntry::ReadOnlyProperty: w.Body += QStringLiteral("  v := %1.%2;\n").arg(object, name); break;
      case TInterfaceEntry::IndexProperty:
      case TInterfaceEntry::DefaultProperty: {
        // Tells one index from two by the comma in the text. A property with three indexes would
        // need a further form here.
        const QString at = Latin(row.Text).contains(u',') ? QStringLiteral("[0, 1]") : QStringLiteral("[0]");
        w.Body += QStringLiteral("  %1.%2%3 := %1.%2%3;\n").arg(object, name, at);
        // A default property must also compile without its name, as in v := o3[0].
        if (row.Kind == TInterfaceEntry::DefaultProperty) w.Body += QStringLiteral("  v := %1%2;\n").arg(object, at);
        break;
      }
      case TInterfaceEntry::Event: w.Body += QStringLiteral("  %1.%2 := nil;\n").arg(object, name); break;
      case TInterfaceEntry::Object: w.Body += QStringLiteral("  if %1 = nil then v := 0;\n").arg(name); break;
      case TInterfaceEntry::Global: {
        const pascal::TRoutine* r = Symbol(name)->Routine;
        // A global is called with its parameters from 0, and its result, if it has one, goes to v.
        w.Body += QStringLiteral("  %1%2%3;\n")
                      .arg(r->Result ? QStringLiteral("v := ") : QString(), name, w.Arguments(*r, 0));
        break;
      }
    }
  }
  // Compiled only: no member has a handler here.
  const QString source = QStringLiteral("var\n  v: Variant;\n") + w.Vars + QStringLiteral("procedure Touch;\nbegin\n") +
                         w.Body + QStringLiteral("end;\nbegin end.");
  // The generated source is printed on failure because the error position refers to it. The
  // statements sit in a procedure that the empty main block does not call.
  EXPECT_EQ(Compile(source), QString()) << source.toStdString();
}

TEST_F(ScriptInterface, ConstantsHaveTheirValues) {
  struct TCase {
    const char* Expression;
    const char* Value;
  };
  // Values are compared as printed text. The registry roots come out negative because they are
  // signed 32-bit numbers: 2147483648 prints as -2147483648. Set members are single bits that can
  // be combined: goGrid + goHeader is 64 + 128 = 192, and goGrid or goFooter is 64 + 32 = 96.
  const TCase cases[] = {
      {"MB_HELP", "16384"},
      {"MB_ICONWARNING", "48"},
      {"MB_ICONEXCLAMATION", "48"},
      {"MB_ICONSTOP", "16"},
      {"MB_ICONERROR", "16"},
      {"MB_ICONHAND", "16"},
      {"IDTIMEOUT", "32000"},
      {"SWP_DRAWFRAME", "32"},
      {"SWP_FRAMECHANGED", "32"},
      {"SWP_NOREPOSITION", "512"},
      {"SWP_ASYNCWINDOWPOS", "16384"},
      {"HWND_TOP", "0"},
      {"HWND_BOTTOM", "1"},
      {"HH_DISPLAY_SEARCH", "3"},
      {"LANG_INVARIANT", "127"},
      {"LANG_SERBIAN", "26"},
      {"LANG_CROATIAN", "26"},
      {"LANG_RUSSIAN", "25"},
      {"HKEY_CLASSES_ROOT", "-2147483648"},
      {"HKEY_CURRENT_USER", "-2147483647"},
      {"HKEY_DYN_DATA", "-2147483642"},
      {"KEY_ALL_ACCESS", "983103"},
      {"KEY_READ", "131097"},
      {"KEY_WRITE", "131078"},
      // The enumeration after the set of the same member names hides the set's values.
      {"Ord(roNone)", "0"},
      {"Ord(roIgnoreCase)", "1"},
      {"Ord(roIgnorePatternSpace)", "6"},
      {"Ord(maAutomatic)", "0"},
      {"Ord(maManual)", "1"},
      {"Ord(maParent)", "2"},
      {"goArrowKeyExitEditing", "1"},
      {"goGrid + goHeader", "192"},
      {"goGrid or goFooter", "96"},
      {"Ord(adbGridToExcel)", "11"},
      {"Ord(poOwnerFormCenter)", "7"},
      {"Ord(sb1_5)", "1"},
  };
  // Each expression is compiled and run as its own program, so a wrong one does not stop the rest.
  // The line break added to the expected value is the one WriteLn prints.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(Run(QStringLiteral("begin WriteLn(%1); end.").arg(Latin(c.Expression))), Latin(c.Value) + u'\n');
  }
}

TEST_F(ScriptInterface, AMemberWithoutItsHandlerIsAScriptErrorNamingIt) {
  struct TCase {
    const char* Statement;
    const char* Message;
  };
  // These names compile, since the table declares them, and fail when they are called. The cases
  // cover a function, a procedure and a constructor, whose message carries the class name too.
  const TCase cases[] = {
      {"v := SQLExecute('select 1')", "SQLExecute is not available"},
      {"UpdateDatabase('t')", "UpdateDatabase is not available"},
      {"v := TWord.Create", "TWord.Create is not available"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Statement);
    // The script catches the error itself and prints its message. Had the call gone through, the
    // output would be "no error" and the comparison would show it.
    EXPECT_EQ(Run(QStringLiteral("var v: Variant;\nbegin\n  try %1; WriteLn('no error');\n"
                                 "  except WriteLn(ExceptionMessage); end;\nend.")
                      .arg(Latin(c.Statement))),
              Latin(c.Message) + u'\n');
  }
}

// The interface extends classes of the global unit that every engine shares; what an engine adds
// outlives it, and each engine's calls reach its own dispatchers.
TEST(ScriptInterfaceGlobalUnit, ExtensionsOutliveTheEngineThatAddedThemAndReachTheCallersDispatchers) {
  // Declared outside the loop because it has to outlive both engines: the first round leaves its
  // extensions in it and the second round finds them there.
  TPascalEngine unit;
  // The class is added bare, so SaveToFile can only come from the interface that an engine
  // registers.
  unit.Host().AddClass(QStringLiteral("TStringList"), QString());
  TStringList list;
  QString served;
  for (int round = 0; round < 2; ++round) {
    // Freed at the end of its round, so the engine of round 0 is gone before that of round 1 is
    // built. The dispatcher is declared later and so is destroyed before the engine whose host it
    // uses.
    auto engine = std::make_unique<TPascalEngine>();
    // The unit must be the parent before the interface is registered, or the TStringList to be
    // extended would not be found there.
    engine->SetParent(&unit);
    TScriptDispatcher dispatcher(engine->Host());
    dispatcher.Install();
    dispatcher.AddMethod(QStringLiteral("TStringList"), QStringLiteral("SaveToFile"),
                         [&served, round](TObject*, QList<TVariant>& args) {
                           // Leaves a mark with the round of the handler that was reached. The
                           // script's own argument is at index 0, as the object comes separately:
                           // round 0 adds "0:f ".
                           served += QStringLiteral("%1:%2 ").arg(round).arg(args.value(0).ToString());
                           return TVariant();
                         });
    RegisterScriptInterface(engine->Host(), {});
    engine->Host().AddObject(QStringLiteral("L"), &list, QStringLiteral("TStringList"));
    engine->SetText(QStringLiteral("begin L.SaveToFile('f'); end."));
    ASSERT_TRUE(engine->Compile()) << engine->ErrorMsg().toStdString();
    engine->Execute();
  }
  // A second call that reached the handler of the first round would give "0:f" twice; a call lost
  // on the way would leave its part out.
  EXPECT_EQ(served, QStringLiteral("0:f 1:f "));
}

}  // namespace
