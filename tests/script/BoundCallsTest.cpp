// Handlers made from C++ members: arguments converted by the parameter types, var arguments
// written back, object arguments and the instance checked by class (a wrong or nil object is
// "Access violation" before the member runs), results and fields converted back.
#include "platform/rtl/StringList.h"
#include "script/handlers/BoundCalls.h"

#include <gtest/gtest.h>

using namespace kelvat;

namespace {

class TCounter : public TObject {
public:
  int Step = 1;
  QString Label;
  int Total = 0;
  TStringList Log;

  int Add(int amount) { return Total += amount * Step; }
  bool Split(const QString& text, QString& head, int& rest) {
    head = text.section(u',', 0, 0);
    rest = int(text.size() - head.size());
    return text.contains(u',');
  }
  void Append(TStringList& target, const QString& line) const { target.Add(line); }
  int CountOf(const TStringList* list) const { return list ? list->Count() : -1; }
  TStringList& Lines() { return Log; }
  double Ratio() const { return Total / 4.0; }
  void SetTotal(int value) { Total = value; }
};

class TOther : public TObject {};

QString Twice(const QString& s) { return s + s; }

TVariant Obj(TObject* o) { return TVariant(o); }

TEST(BoundCalls, ConvertArgumentsAndResults) {
  TCounter c;
  c.Step = 3;
  QList<TVariant> args{TVariant(QStringLiteral("4"))};  // a string converts to the int parameter
  EXPECT_EQ(BoundCall<&TCounter::Add>()(&c, args).ToInteger(), 12);
  QList<TVariant> none;
  EXPECT_EQ(BoundCall<&TCounter::Add>()(&c, none).ToInteger(), 12);  // a missing argument is empty: 0
  EXPECT_DOUBLE_EQ(BoundGet<&TCounter::Ratio>()(&c).ToDouble(), 3.0);
  QList<TVariant> text{TVariant(QStringLiteral("ab"))};
  EXPECT_EQ(BoundFunction<&Twice>()(nullptr, text).ToString(), QStringLiteral("abab"));
}

TEST(BoundCalls, VarArgumentsGoBack) {
  TCounter c;
  QList<TVariant> args{TVariant(QStringLiteral("key,value")), TVariant(), TVariant(0)};
  EXPECT_TRUE(BoundCall<&TCounter::Split>()(&c, args).ToBoolean());
  EXPECT_EQ(args[0].ToString(), QStringLiteral("key,value"));  // a value parameter is left alone
  EXPECT_EQ(args[1].ToString(), QStringLiteral("key"));
  EXPECT_EQ(args[2].ToInteger(), 6);
  // Fewer arguments than parameters: nothing is written past the end.
  QList<TVariant> short_{TVariant(QStringLiteral("x"))};
  EXPECT_FALSE(BoundCall<&TCounter::Split>()(&c, short_).ToBoolean());
  EXPECT_EQ(short_.size(), 1);
}

TEST(BoundCalls, ObjectsAreCheckedByClass) {
  TCounter c;
  TStringList list;
  TOther other;
  QList<TVariant> append{Obj(&list), TVariant(QStringLiteral("one"))};
  BoundCall<&TCounter::Append>()(&c, append);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(append[0].ToObject(), &list);  // an object reference is no var argument

  struct TCase {
    const char* Name;
    TObject* Self;
    TVariant Argument;
  };
  const TCase failing[] = {
      {"wrong instance", &other, Obj(&list)},         {"nil instance", nullptr, Obj(&list)},
      {"argument of another class", &c, Obj(&other)}, {"nil for a reference", &c, TVariant()},
      {"a number for an object", &c, TVariant(5)},
  };
  for (const TCase& f : failing) {
    SCOPED_TRACE(f.Name);
    QList<TVariant> args{f.Argument, TVariant(QStringLiteral("two"))};
    try {
      BoundCall<&TCounter::Append>()(f.Self, args);
      ADD_FAILURE() << "no error";
    } catch (const EAccessViolation& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Access violation"));
    }
  }
  EXPECT_EQ(list.Count(), 1);

  // A pointer parameter takes nil.
  QList<TVariant> nil{TVariant()};
  EXPECT_EQ(BoundCall<&TCounter::CountOf>()(&c, nil).ToInteger(), -1);
  // An object result is the object itself.
  QList<TVariant> noArgs;
  EXPECT_EQ(BoundCall<&TCounter::Lines>()(&c, noArgs).ToObject(), &c.Log);
}

TEST(BoundCalls, FieldsAndSetters) {
  TCounter c;
  BoundSet<&TCounter::Label>()(&c, TVariant(QStringLiteral("named")));
  BoundSet<&TCounter::Step>()(&c, TVariant(7.0));
  BoundSet<&TCounter::SetTotal>()(&c, TVariant(QStringLiteral("5")));
  EXPECT_EQ(BoundGet<&TCounter::Label>()(&c).ToString(), QStringLiteral("named"));
  EXPECT_EQ(BoundGet<&TCounter::Step>()(&c).ToInteger(), 7);
  EXPECT_EQ(c.Total, 5);
  TOther other;
  EXPECT_THROW(BoundGet<&TCounter::Label>()(&other), EAccessViolation);
  EXPECT_THROW(BoundSet<&TCounter::SetTotal>()(&other, TVariant(1)), EAccessViolation);
}

}  // namespace
