#include "game/aiming/NumberText.h"

#include "engine/platform/Compat.h"  // ToCharsScientific

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace NumberText {

namespace {

std::string NotFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
}

// Decimal digits of |value| (no leading zeros) and the power of ten of the first one.
struct Digits {
  bool negative = false;
  std::string digits;  // "575" with exponent 1 is 57.5
  int exponent = 0;
};

Digits Split(const char* text) {
  Digits d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e' && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (*p == 'e' || *p == 'E') d.exponent = std::atoi(p + 1);
  // Scientific form: one digit before the point.
  return d;
}

// Rounds the digits to `places` decimals; returns the integer of units of 10^-places as a digit
// string (no sign) and whether it was rounded up, by the rule given.
std::string RoundTo(const Digits& d, int places, bool tiesToEven) {
  // Value = 0.d1d2d3... × 10^(exponent + 1). Keep the digits above 10^-places.
  const int keep = d.exponent + 1 + places;  // how many leading digits lie above the cut
  // A leading zero takes the carry of a round-up (999.6 -> 1000).
  std::string head(1, '0');
  char first = '0';
  bool restNonZero = false;
  if (keep <= 0) {
    first = keep == 0 && !d.digits.empty() ? d.digits[0] : '0';
    for (std::size_t i = (keep == 0 ? 1 : 0); i < d.digits.size(); ++i)
      if (d.digits[i] != '0') restNonZero = true;
    if (keep < 0) {
      restNonZero = restNonZero || first != '0';
      first = '0';
    }
  } else {
    for (int i = 0; i < keep; ++i) head.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
    if (keep < static_cast<int>(d.digits.size())) first = d.digits[keep];
    for (std::size_t i = keep + 1; i < d.digits.size(); ++i)
      if (d.digits[i] != '0') restNonZero = true;
  }
  bool up = false;
  if (first > '5') up = true;
  else if (first == '5') {
    if (restNonZero || !tiesToEven) up = true;
    else up = ((head.back() - '0') % 2) == 1;
  }
  if (up) {
    int i = static_cast<int>(head.size()) - 1;
    while (i > 0 && head[i] == '9') head[i--] = '0';
    ++head[i];
  }
  const auto nz = head.find_first_not_of('0');
  return nz == std::string::npos ? "0" : head.substr(nz);
}

}  // namespace

std::string FormatFixed(float value, int places) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (places < 0) places = 0;
  char buf[64];
  auto res = engine::ToCharsScientific(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  const Digits d = Split(buf);
  std::string units = RoundTo(d, places, false);
  const bool zero = units == "0";
  if (static_cast<int>(units.size()) <= places) {
    std::string padded(static_cast<std::size_t>(places) + 1 - units.size(), '0');
    padded += units;
    units = std::move(padded);
  }
  std::string out;
  if (d.negative && !zero) out.push_back('-');
  out.append(units, 0, units.size() - places);
  if (places > 0) {
    out.push_back('.');
    out.append(units, units.size() - places, std::string::npos);
  }
  return out;
}

std::string RoundedDecimal(float value, int places) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (places < 0) places = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));  // 7 significant digits
  const Digits d = Split(buf);
  const std::string units = RoundTo(d, places, true);
  std::string out;
  if (d.negative && units != "0") out.push_back('-');
  out.append(units);
  return out;
}

}  // namespace NumberText
