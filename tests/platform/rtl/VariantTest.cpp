// Variant rules: Unassigned and Null kept apart, strict and lenient conversions, arithmetic that
// widens instead of wrapping and propagates Null, comparisons, and copy-on-write arrays.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Sets the global FormatSettings to the invariant ones for each test, so that dates and decimals
// in text do not depend on the machine, and puts the old settings back afterwards for tests
// elsewhere in the same program.
class VariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings = TFormatSettings::Invariant();
  }
  void TearDown() override { FormatSettings = FSaved; }
  TFormatSettings FSaved;
};

TEST_F(VariantTest, KindsAndCodes) {
  // The C++ type handed to the constructor chooses the kind: the same 5 is varInteger as an int
  // and varInt64 as a qint64.
  EXPECT_EQ(TVariant().VarType(), varEmpty);
  EXPECT_EQ(TVariant::Null().VarType(), varNull);
  EXPECT_EQ(TVariant(true).VarType(), varBoolean);
  EXPECT_EQ(TVariant(5).VarType(), varInteger);
  EXPECT_EQ(TVariant(qint64(5)).VarType(), varInt64);
  EXPECT_EQ(TVariant(1.5).VarType(), varDouble);
  EXPECT_EQ(TVariant(Currency(2)).VarType(), varCurrency);
  EXPECT_EQ(TVariant::FromDate(1).VarType(), varDate);
  EXPECT_EQ(TVariant(QStringLiteral("x")).VarType(), varUString);
  // An array's code is the varArray flag combined with the kind of its elements.
  EXPECT_EQ(TVariant::ArrayOf({1, 2}).VarType(), varArray | varVariant);
  EXPECT_EQ(varString, 256);
  EXPECT_EQ(varUString, 258);
  EXPECT_LE(sizeof(TVariant), 32u);
  EXPECT_EQ(VarTypeAsText(varNull), QStringLiteral("Null"));
}

TEST_F(VariantTest, StrictConversionsRaiseOnNull) {
  TVariant null = TVariant::Null();
  // Target is the type name that the message must carry, which is not always the method's name:
  // ToString reports UnicodeString and ToDateTime reports Date.
  struct TCase {
    std::function<void()> Convert;
    const char* Target;
  } cases[] = {
      {[&] { (void)null.ToInteger(); }, "Integer"},      {[&] { (void)null.ToDouble(); }, "Double"},
      {[&] { (void)null.ToString(); }, "UnicodeString"}, {[&] { (void)null.ToBoolean(); }, "Boolean"},
      {[&] { (void)null.ToDateTime(); }, "Date"},        {[&] { (void)null.ToCurrency(); }, "Currency"},
  };
  for (const auto& c : cases) {
    try {
      c.Convert();
      // Reached only if nothing was raised. ADD_FAILURE records that and lets the remaining
      // conversions run, where FAIL would leave the test.
      ADD_FAILURE() << c.Target;
    } catch (const EVariantError& e) {
      EXPECT_EQ(
          e.Message(),
          QStringLiteral("Could not convert variant of type (Null) into type (%1)").arg(QString::fromLatin1(c.Target)));
    }
  }
  // Unassigned converts to the empty value of each kind.
  EXPECT_EQ(TVariant().ToInteger(), 0);
  EXPECT_EQ(TVariant().ToString(), QString());
  EXPECT_FALSE(TVariant().ToBoolean());
  // Lenient: VarToStr gives '' for both.
  EXPECT_EQ(VarToStr(null), QString());
  EXPECT_EQ(VarToStr(TVariant()), QString());
  EXPECT_EQ(VarToStrDef(null, QStringLiteral("-")), QStringLiteral("-"));
}

TEST_F(VariantTest, ConversionsBetweenKinds) {
  // True is -1 as an integer, all bits set, so it also equals -1 in the comparisons further down.
  EXPECT_EQ(TVariant(true).ToInteger(), -1);
  EXPECT_EQ(TVariant(2.5).ToInteger(), 2);  // halves to even
  EXPECT_EQ(TVariant(3.5).ToInteger(), 4);
  EXPECT_EQ(TVariant(QStringLiteral(" 42")).ToInteger(), 42);
  // Text with a fraction is accepted and rounded: 1.5 lies halfway between 1 and 2 and goes to the
  // even 2.
  EXPECT_EQ(TVariant(QStringLiteral("1.5")).ToInteger(), 2);
  EXPECT_THROW((void)TVariant(QStringLiteral("abc")).ToInteger(), EVariantError);
  // 2^40 does not fit a 32-bit Integer, and the conversion raises rather than dropping the upper
  // bits.
  EXPECT_THROW((void)TVariant(qint64(1) << 40).ToInteger(), EVariantError);
  // The sum of the two doubles is really 0.30000000000000004; the text form rounds that tail away.
  EXPECT_EQ(TVariant(0.1 + 0.2).ToString(), QStringLiteral("0.3"));
  EXPECT_EQ(TVariant(true).ToString(), QStringLiteral("True"));
  EXPECT_EQ(TVariant(Currency::FromScaled(12345)).ToString(), QStringLiteral("1.2345"));
  EXPECT_EQ(TVariant::FromDate(EncodeDate(2024, 3, 5)).ToString(), QStringLiteral("03/05/2024"));
  EXPECT_TRUE(TVariant(QStringLiteral("TRUE")).ToBoolean());
  EXPECT_FALSE(TVariant(QStringLiteral("0")).ToBoolean());
  EXPECT_THROW((void)TVariant(QStringLiteral("yes")).ToBoolean(), EVariantError);
  EXPECT_DOUBLE_EQ(TVariant(QStringLiteral("2.5")).ToDouble(), 2.5);
  // Scaled() counts ten-thousandths, so 0.1 is 1000 and the 12345 above reads as 1.2345.
  EXPECT_EQ(TVariant(QStringLiteral("0.1")).ToCurrency().Scaled(), 1000);
  EXPECT_EQ(TVariant(QStringLiteral("03/05/2024 10:00")).ToDateTime(), EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
  // A Byte ends at 255: 300 is refused instead of wrapping to 44, while 200 fits.
  EXPECT_THROW(VarAsType(TVariant(300), varByte), EVariantError);
  EXPECT_EQ(VarAsType(TVariant(200), varByte).VarType(), varByte);
  EXPECT_THROW(VarAsType(TVariant(300), varShortInt), EVariantError);
  EXPECT_EQ(VarAsType(TVariant(QStringLiteral("7")), varInteger).ToInteger(), 7);
  TObject object;
  TVariant ref(&object);
  EXPECT_EQ(ref.ToObject(), &object);
  // An integer is never taken for an address; 0 stands for nil.
  EXPECT_THROW(TVariant(qint64(reinterpret_cast<quintptr>(&object))).ToObject(), EVariantError);
  EXPECT_EQ(TVariant(0).ToObject(), nullptr);
  struct TDerived : TObject {
  } derived;
  // A pointer can also convert to bool in C++, so this checks that a pointer to a derived class
  // still makes an object variant.
  EXPECT_EQ(TVariant(&derived).VarType(), varObject);
  EXPECT_EQ(TVariant(&derived).ToObject(), &derived);
  EXPECT_EQ(TVariant(qsizetype(5)).VarType(), varInt64);
}

TEST_F(VariantTest, ArithmeticRules) {
  EXPECT_TRUE((TVariant::Null() + TVariant(1)).IsNull());
  // Null wins even over joining strings.
  EXPECT_TRUE((TVariant(QStringLiteral("a")) + TVariant::Null()).IsNull());
  EXPECT_TRUE((-TVariant::Null()).IsNull());
  EXPECT_TRUE(VarAnd(TVariant::Null(), TVariant(true)).IsNull());
  TVariant big = TVariant(2147483647) + TVariant(1);  // widens instead of wrapping
  EXPECT_EQ(big.VarType(), varInt64);
  EXPECT_EQ(big.ToInt64(), 2147483648LL);
  // INT64_MAX + 1 has no wider integer to move to, so the result becomes a Double.
  EXPECT_EQ((TVariant(qint64(INT64_MAX)) + TVariant(1)).VarType(), varDouble);
  EXPECT_EQ((TVariant(2) * TVariant(3)).VarType(), varInteger);
  // The / operator keeps the fraction, 3.5, while VarIntDiv on the same operands drops it and
  // gives 3.
  EXPECT_EQ((TVariant(7) / TVariant(2)).ToDouble(), 3.5);
  EXPECT_EQ(VarIntDiv(TVariant(7), TVariant(2)).ToInteger(), 3);
  // The remainder takes the sign of the left operand: -7 is 2 * -3 with -1 left over.
  EXPECT_EQ(VarMod(TVariant(-7), TVariant(2)).ToInteger(), -1);
  // The two divisions raise different exceptions for a zero divisor: VarIntDiv EDivByZero, the /
  // operator EZeroDivide.
  EXPECT_THROW(VarIntDiv(TVariant(1), TVariant(0)), EDivByZero);
  EXPECT_THROW(TVariant(1.0) / TVariant(0), EZeroDivide);
  EXPECT_EQ((TVariant(QStringLiteral("a")) + TVariant(QStringLiteral("b"))).ToString(), QStringLiteral("ab"));
  // Plus joins only when both sides are strings. Beside a number the string is parsed, so "2" + 3
  // is 5, and text that is no number raises.
  EXPECT_EQ((TVariant(QStringLiteral("2")) + TVariant(3)).ToInteger(), 5);
  EXPECT_DOUBLE_EQ((TVariant(QStringLiteral("1.5")) * TVariant(2)).ToDouble(), 3.0);
  EXPECT_THROW(TVariant(QStringLiteral("x")) + TVariant(1), EVariantError);
  // Unassigned takes the neutral value of the other side: the empty string here, zero in the next
  // line.
  EXPECT_EQ((TVariant() + TVariant(QStringLiteral("s"))).ToString(), QStringLiteral("s"));
  EXPECT_EQ((TVariant() + TVariant(4)).ToInteger(), 4);
  // Currency stays exact: ten dimes make one.
  TVariant sum(Currency(0));
  // Each step adds 1000 ten-thousandths, and ten of them are exactly 10000, which is 1. Summing
  // 0.1 as doubles would end just below 1.
  for (int i = 0; i < 10; ++i) sum = sum + TVariant(Currency::FromScaled(1000));
  EXPECT_EQ(sum.VarType(), varCurrency);
  EXPECT_EQ(sum.ToCurrency(), Currency(1));
  EXPECT_EQ((TVariant(Currency::FromScaled(5)) * TVariant(3)).ToCurrency().Scaled(), 15);
  // As a Currency the right side would be 2^62 times 10000, far past 64 bits, so the sum raises.
  EXPECT_THROW(TVariant(Currency(1)) + TVariant(qint64(1) << 62), EOverflow);
  // A date plus days is a date; a date minus a date is a number of days.
  TVariant d = TVariant::FromDate(EncodeDate(2024, 3, 5)) + TVariant(1);
  EXPECT_EQ(d.VarType(), varDate);
  EXPECT_EQ(d.ToDateTime(), EncodeDate(2024, 3, 6));
  // March 6 less March 1 is a plain Double, a number of days, and no longer a date.
  EXPECT_EQ((d - TVariant::FromDate(EncodeDate(2024, 3, 1))).VarType(), varDouble);
  EXPECT_EQ(VarAnd(TVariant(true), TVariant(false)).VarType(), varBoolean);
  // Integers are combined bit by bit: 1100 or 0011 is 1111, which is 15. Two Booleans, as in the
  // line above, stay a Boolean.
  EXPECT_EQ(VarOr(TVariant(12), TVariant(3)).ToInteger(), 15);
  EXPECT_FALSE(VarNot(TVariant(true)).ToBoolean());
  EXPECT_EQ(VarNot(TVariant(0)).ToInteger(), -1);
  EXPECT_EQ(VarShl(TVariant(1), TVariant(4)).ToInteger(), 16);
  // The lowest Integer is spelled as a subtraction because 2147483648 by itself does not fit an
  // int. Its negation does not fit either, so the result widens to 64 bits.
  EXPECT_EQ((-TVariant(-2147483647 - 1)).ToInt64(), 2147483648LL);
}

TEST_F(VariantTest, Comparisons) {
  EXPECT_TRUE(TVariant::Null() == TVariant::Null());
  EXPECT_FALSE(TVariant::Null() == TVariant(0));
  // Null sorts below a number and equals only another Null, not even Unassigned.
  EXPECT_TRUE(TVariant::Null() < TVariant(0));
  EXPECT_FALSE(TVariant::Null() == TVariant());
  // Unassigned equals both the empty string and 0, so equality here cannot be chained from one
  // kind to another.
  EXPECT_TRUE(TVariant() == TVariant(QString()));
  EXPECT_TRUE(TVariant() == TVariant(0));
  EXPECT_TRUE(TVariant(1) == TVariant(1.0));
  EXPECT_TRUE(TVariant(QStringLiteral("10")) == TVariant(10));
  EXPECT_TRUE(TVariant(QStringLiteral("a")) < TVariant(QStringLiteral("b")));
  EXPECT_FALSE(TVariant(QStringLiteral("a")) == TVariant(QStringLiteral("A")));
  EXPECT_TRUE(TVariant(Currency::FromScaled(1000)) == TVariant(0.1));
  EXPECT_TRUE(TVariant(qint64(1) << 40) > TVariant(1));
  EXPECT_TRUE(TVariant(true) == TVariant(-1));
  // VarSameValue does not parse a string to match a number, as the == operator does, yet an
  // integer and a double of equal value are the same to it.
  EXPECT_FALSE(VarSameValue(TVariant(QStringLiteral("1")), TVariant(1)));
  EXPECT_TRUE(VarSameValue(TVariant(1), TVariant(1.0)));
  EXPECT_THROW((void)(TVariant(QStringLiteral("x")) < TVariant(1)), EVariantError);
}

TEST_F(VariantTest, ArraysCopyOnWrite) {
  // Both bounds are inclusive, so the valid indexes are 1, 2 and 3, and index 4 below raises.
  TVariant a = VarArrayCreate(1, 3);
  EXPECT_EQ(VarArrayLowBound(a), 1);
  EXPECT_EQ(VarArrayHighBound(a), 3);
  a.SetArrayItem(1, TVariant(QStringLiteral("one")));
  TVariant b = a;
  // The write must give b its own elements first; otherwise it would show through in a, which is
  // read next.
  b.SetArrayItem(1, TVariant(2));
  EXPECT_EQ(a.ArrayItem(1).ToString(), QStringLiteral("one"));
  EXPECT_EQ(b.ArrayItem(1).ToInteger(), 2);
  EXPECT_TRUE(a.ArrayItem(2).IsEmpty());
  EXPECT_THROW(a.ArrayItem(4), EVariantError);
  EXPECT_THROW((void)a.ToString(), EVariantError);
  TVariant nested = TVariant::ArrayOf({1, TVariant::ArrayOf({QStringLiteral("x")})});
  nested.SetArrayItem(0, nested.ArrayItem(1));  // an element assigned from its own array
  // The inner array has to survive the overwriting of slot 0 while being taken from slot 1 of the
  // same array. ArrayOf counts from 0, unlike the array above.
  EXPECT_EQ(nested.ArrayItem(0).ArrayItem(0).ToString(), QStringLiteral("x"));
  a.ArrayRedim(5);
  EXPECT_EQ(a.ArrayCount(), 5);
  // Growing from three elements to five keeps the ones already there.
  EXPECT_EQ(a.ArrayItem(1).ToString(), QStringLiteral("one"));
}

TEST_F(VariantTest, CopiesAndMovesKeepStrings) {
  TVariant s(QStringLiteral("text"));
  TVariant t = s;
  TVariant u = std::move(t);
  // A variant that was moved from is Unassigned, a state callers may rely on, and not merely some
  // valid value.
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(u.ToString(), QStringLiteral("text"));
  u = TVariant(5);
  EXPECT_EQ(u.ToInteger(), 5);
  u = s;
  TVariant& self = u;
  // Assigning a variant to itself must not release the string before it has been copied.
  u = self;
  EXPECT_EQ(u.ToString(), QStringLiteral("text"));
  QList<TVariant> list(100, s);
  // Replaces one of a hundred copies with a variant of another kind, an array that holds the same
  // string twice.
  list[50] = TVariant::ArrayOf({s, s});
  EXPECT_EQ(list[50].ArrayItem(1).ToString(), QStringLiteral("text"));
}

}  // namespace
