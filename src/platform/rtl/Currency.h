// The class library's Currency: a 64-bit integer scaled by 10000, so sums of money carry exactly
// four decimals with no binary rounding. Products and quotients round half away from zero to the
// fourth decimal, as the library's currency arithmetic does.
#pragma once

#include <QtGlobal>
#include <compare>

class Currency {
public:
  static constexpr qint64 Scale = 10000;

  constexpr Currency() noexcept = default;
  constexpr Currency(int value) noexcept : FValue(qint64(value) * Scale) {}
  // Raises EOverflow beyond about 922 trillion, which a scaled 64-bit integer cannot hold.
  Currency(qint64 value);
  // Rounds to the nearest ten-thousandth, halves to even as the library's conversion from a float
  // does; raises EOverflow when out of range.
  static Currency FromDouble(double value);
  static constexpr Currency FromScaled(qint64 scaled) noexcept {
    Currency c;
    c.FValue = scaled;
    return c;
  }

  constexpr qint64 Scaled() const noexcept { return FValue; }
  double ToDouble() const noexcept { return double(FValue) / double(Scale); }
  // The integer part (towards zero) and Round with halves to even.
  constexpr qint64 Trunc() const noexcept { return FValue / Scale; }
  qint64 Round() const noexcept;

  Currency operator+(Currency other) const;
  Currency operator-(Currency other) const;
  Currency operator*(Currency other) const;
  Currency operator/(Currency other) const;  // EZeroDivide on zero
  Currency operator-() const noexcept { return FromScaled(-FValue); }
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }
  Currency& operator*=(Currency other) { return *this = *this * other; }
  Currency& operator/=(Currency other) { return *this = *this / other; }

  constexpr auto operator<=>(const Currency&) const noexcept = default;
  constexpr bool operator==(const Currency&) const noexcept = default;

private:
  qint64 FValue = 0;
};
