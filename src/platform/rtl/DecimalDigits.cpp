// Decimal digits of doubles (through std::to_chars, which rounds correctly and fast) and of
// Currency values (exactly, from the scaled integer).
#include "platform/rtl/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// Zero always ends up as no digits with exponent 0, whatever digits were cut away.
void TrimTrailingZeros(TDecimalDigits& d) {
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
}
}  // namespace

// Looks only at the first dropped digit, and 5 rounds away from zero. Trailing nines are dropped
// as the carry passes: 1996 cut to 3 digits becomes 2, with the exponent unchanged.
void TDecimalDigits::RoundToDigits(int count) {
  if (count < 0) count = 0;
  if (Count <= count) return;
  bool up = Digits[count] >= '5';
  Count = count;
  if (up) {
    int i = Count - 1;
    while (i >= 0 && Digits[i] == '9') --i;
    if (i < 0) {  // 9.99 -> 10.0
      Digits[0] = '1';
      Count = 1;
      ++Exponent;
      return;
    }
    ++Digits[i];
    Count = i + 1;
  }
  TrimTrailingZeros(*this);
}

// The digits stand for 0.ddd times ten to the Exponent, so Exponent + decimals is how many to
// keep.
void TDecimalDigits::RoundToDecimals(int decimals) {
  int keep = Exponent + decimals;
  if (keep < 0) {
    Count = 0;
    Exponent = 0;
    return;
  }
  // The first digit sits just past the last kept place: 0.05 to one decimal has digit 5 and
  // exponent -1, and becomes 0.1.
  if (keep == 0) {
    if (Count > 0 && Digits[0] >= '5') {
      Digits[0] = '1';
      Count = 1;
      Exponent += 1;
    } else {
      Count = 0;
      Exponent = 0;
    }
    return;
  }
  RoundToDigits(keep);
}

TDecimalDigits TDecimalDigits::FromDouble(double value, int precision) {
  TDecimalDigits d;
  if (std::isnan(value)) {
    d.Nan = true;
    return d;
  }
  d.Negative = std::signbit(value);
  if (std::isinf(value)) {
    d.Infinite = true;
    return d;
  }
  if (value == 0) {
    d.Negative = false;
    return d;
  }
  // The limit also bounds the text, so it fits buf with room for the terminator.
  if (precision < 1) precision = 1;
  if (precision > 20) precision = 20;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  *res.ptr = 0;
  // "d.ddde+XX"
  const char* p = buf;
  d.Digits[d.Count++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') d.Digits[d.Count++] = *p++;
  }
  int exp = 0;
  if (*p == 'e') {
    ++p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    while (*p >= '0' && *p <= '9') exp = exp * 10 + (*p++ - '0');
    if (neg) exp = -exp;
  }
  // Scientific form has one digit before the point, this form none: 12.5 prints as 1.25e+01 and
  // gets exponent 2.
  d.Exponent = exp + 1;
  TrimTrailingZeros(d);
  return d;
}

TDecimalDigits TDecimalDigits::FromCurrency(Currency value) {
  TDecimalDigits d;
  qint64 scaled = value.Scaled();
  d.Negative = scaled < 0;
  // The magnitude of INT64_MIN does not fit a qint64; an unsigned one holds it.
  quint64 mag = d.Negative ? quint64(0) - quint64(scaled) : quint64(scaled);
  if (mag == 0) {
    d.Negative = false;
    return d;
  }
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, mag);
  int len = int(res.ptr - buf);
  std::memcpy(d.Digits, buf, size_t(len));
  d.Count = len;
  // The scaled integer carries four decimals: 12.5 is 125000, six digits, so the exponent is 2 and
  // trimming leaves 125.
  d.Exponent = len - 4;
  TrimTrailingZeros(d);
  return d;
}
