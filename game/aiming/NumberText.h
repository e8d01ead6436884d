#pragma once
// Number formatting for the cannon's readouts.
//
// FormatFixed: the value with `places` decimals, halves rounded away from zero, taken from the
// float's shortest decimal form (57.5 -> "58", 1.25 -> "1.3" with one place); a value that
// rounds to zero shows no minus sign; "NaN", "∞" and "-∞" for the values that are not finite.
//
// RoundedDecimal: the value as a decimal of at most 7 significant digits, rounded to `places`
// decimals with ties to the even digit (1.25 -> 1.2, 1.35 -> 1.4), as a key that compares
// equal exactly when the rounded decimals are equal; every value that is not a number gives
// the same key, and each infinity its own.

#include <string>

namespace NumberText {

std::string FormatFixed(float value, int places);
std::string RoundedDecimal(float value, int places);

}  // namespace NumberText
