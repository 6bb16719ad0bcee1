// Which specialised node the compiler chooses for common statements: an increment of a local, an
// accumulation into one, a comparison with a constant, a string append. Each is a speed path the
// benchmarks rely on; the table makes one that silently falls back to the general node fail.
#include "platform/pascal/Compiler.h"
#include "platform/pascal/Library.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/Stmts.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace kelvat::pascal {
namespace {

template <class T>
bool Is(const TNode* n) {
  return dynamic_cast<const T*>(n) != nullptr;
}

// The statement's chosen node, or for an if statement its condition's.
template <class T>
bool CondIs(const TNode* n) {
  auto* i = dynamic_cast<const TIf*>(n);
  return i && Is<T>(i->C);
}

template <class T>
bool LocalIntFrom(const TNode* n) {
  auto* a = dynamic_cast<const TAssignLocalInt*>(n);
  return a && Is<T>(a->R);
}

struct TShapeCase {
  const char* Statement;
  std::function<bool(const TNode*)> Chosen;
  const char* Expected;
};

TEST(PascalCodeShape, CommonStatementsGetTheirSpecialisedNodes) {
  const TShapeCase cases[] = {
      {"x := x + 1", Is<TIncLocal>, "TIncLocal"},
      {"x := x - 2", Is<TIncLocal>, "TIncLocal"},
      {"x := x + y * 2", Is<TIntAccumLocal<OAdd>>, "TIntAccumLocal<OAdd>"},
      {"x := x - y * 2", Is<TIntAccumLocal<OSub>>, "TIntAccumLocal<OSub>"},
      {"y := x * 3", LocalIntFrom<TIntBinLK<OMul>>, "TAssignLocalInt of TIntBinLK<OMul>"},
      {"y := x + y", LocalIntFrom<TIntBinLL<OAdd>>, "TAssignLocalInt of TIntBinLL<OAdd>"},
      {"if x < 10 then x := 0", CondIs<TIntCmpLK<std::less<>>>, "TIntCmpLK<less>"},
      {"if x = y then x := 0", CondIs<TIntCmpLL<std::equal_to<>>>, "TIntCmpLL<equal_to>"},
      {"s := s + 'a'", Is<TAppendStr>, "TAppendStr"},
      {"s := s + t + 'a'", Is<TAppendStr>, "TAppendStr"},
      {"s := t + s", Is<TAssignLocalValue>, "TAssignLocalValue (not an append)"},
      {"d := d + 1.5", Is<TFloatIncLocal>, "TFloatIncLocal"},
      {"d := d * e", Is<TFloatAccumLocal<FMul>>, "TFloatAccumLocal<FMul>"},
      {"v := v + 1", Is<TVariantAccumLocal<opAdd>>, "TVariantAccumLocal<opAdd>"},
  };
  for (const TShapeCase& c : cases) {
    TProgram prog;
    TCompiler compiler(StandardLibrary(), prog.Arena, nullptr);
    compiler.CompileProgram(QStringLiteral("procedure P; var x, y: Integer; d, e: Double; s, t: string; v: Variant;\n"
                                           "begin %1; end;\nbegin end.")
                                .arg(QLatin1String(c.Statement)),
                            prog);
    ASSERT_EQ(prog.ScriptRoutines.size(), 1u);
    // A body of one statement is that statement.
    const TStmt* s = prog.ScriptRoutines[0]->Body;
    ASSERT_TRUE(s) << c.Statement;
    EXPECT_TRUE(c.Chosen(s)) << c.Statement << ": expected " << c.Expected << ", got " << typeid(*s).name();
  }
}

}  // namespace
}  // namespace kelvat::pascal
