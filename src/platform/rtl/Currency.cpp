// Currency arithmetic on the scaled integer, checked for overflow, with 128-bit intermediates so a
// product or quotient keeps every digit before it is rounded to the fourth decimal.
#include "platform/rtl/Currency.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {
[[noreturn]] void Overflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }

// Rounds num/den to the nearest integer, halves away from zero.
qint64 RoundedQuotient(__int128 num, __int128 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  __int128 q = num / den, r = num % den;
  if (2 * (r < 0 ? -r : r) >= den) q += num < 0 ? -1 : 1;
  if (q > INT64_MAX || q < INT64_MIN) Overflow();
  return qint64(q);
}
}  // namespace

Currency::Currency(qint64 value) {
  if (__builtin_mul_overflow(value, Scale, &FValue)) Overflow();
}

Currency Currency::FromDouble(double value) {
  double scaled = value * double(Scale);
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18) Overflow();
  return FromScaled(qint64(std::nearbyint(scaled)));
}

qint64 Currency::Round() const noexcept {
  qint64 q = FValue / Scale, r = FValue % Scale;
  qint64 twice = 2 * (r < 0 ? -r : r);
  if (twice > Scale || (twice == Scale && (q & 1))) q += FValue < 0 ? -1 : 1;
  return q;
}

Currency Currency::operator+(Currency other) const {
  qint64 r;
  if (__builtin_add_overflow(FValue, other.FValue, &r)) Overflow();
  return FromScaled(r);
}

Currency Currency::operator-(Currency other) const {
  qint64 r;
  if (__builtin_sub_overflow(FValue, other.FValue, &r)) Overflow();
  return FromScaled(r);
}

Currency Currency::operator*(Currency other) const {
  return FromScaled(RoundedQuotient(__int128(FValue) * other.FValue, Scale));
}

Currency Currency::operator/(Currency other) const {
  if (other.FValue == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  return FromScaled(RoundedQuotient(__int128(FValue) * Scale, other.FValue));
}
