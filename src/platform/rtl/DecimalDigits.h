// The decimal form every number conversion works on: the significant digits and the position of
// the decimal point, taken from a double rounded to a number of significant digits or exactly from
// a Currency. Rounding to a number of decimals goes half away from zero on these digits, as the
// library's does: 0.125 (an exact half) shows as "0.13" with two decimals.
#pragma once

#include "platform/rtl/Currency.h"

struct TDecimalDigits {
  char Digits[40];   // '0'..'9', no trailing zeros; Count of them
  int Count = 0;     // 0 for zero
  int Exponent = 0;  // value = 0.Digits * 10^Exponent
  bool Negative = false;
  bool Nan = false;
  bool Infinite = false;

  bool IsZero() const { return Count == 0; }
  // Keeps `decimals` digits after the point (may be negative for tens, hundreds ...).
  void RoundToDecimals(int decimals);
  // Keeps `count` significant digits.
  void RoundToDigits(int count);

  static TDecimalDigits FromDouble(double value, int precision);
  static TDecimalDigits FromCurrency(Currency value);
};
