#pragma once
// The two C++20 library pieces the web build's C++ library (Emscripten's libc++ 13) lacks, so the
// rest of the code uses one spelling on every target:
//  - <coroutine>: that library has only <experimental/coroutine>; its names are mapped into std.
//  - floating-point std::from_chars and std::to_chars: engine::FromChars and
//    engine::ToCharsScientific are the standard calls where the library has them, and the same
//    contract over strtof / snprintf where it does not (tested natively against the standard).

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#include <cctype>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

// std::from_chars's contract for float over strtof: the web build's FromChars (tested natively
// against std::from_chars).
inline std::from_chars_result FromCharsByStrtof(const char* first, const char* last, float& value) {
  const auto bad = [&] { return std::from_chars_result{first, std::errc::invalid_argument}; };
  if (first == last) return bad();
  if (std::isspace(static_cast<unsigned char>(*first)) || *first == '+') return bad();
  const char* digits = *first == '-' ? first + 1 : first;
  if (digits == last) return bad();
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = *first == '-' ? -0.0f : 0.0f;  // from_chars reads "0x1" as the 0 before the x
    return {digits + 1, std::errc()};
  }
  if (std::isspace(static_cast<unsigned char>(*digits)) || *digits == '+' || *digits == '-') return bad();
  const std::string text(first, last);  // strtof needs the terminating zero
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return bad();
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE && (v == HUGE_VALF || v == -HUGE_VALF || v == 0.0f))
    return {ptr, std::errc::result_out_of_range};
  value = v;
  return {ptr, std::errc()};
}

// std::to_chars(first, last, value, std::chars_format::scientific) over snprintf: the fewest
// digits that read back as the same float ("1.5e+00", "-3e-08").
inline std::to_chars_result ToCharsScientificBySnprintf(char* first, char* last, float value) {
  char buf[48];
  int n = 0;
  for (int precision = 0; precision <= 9; ++precision) {
    n = std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
    if (!std::isfinite(value) || std::strtof(buf, nullptr) == value) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, static_cast<std::size_t>(n));
  return {first + n, std::errc()};
}

inline std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  return ToCharsScientificBySnprintf(first, last, value);
#else
  return std::to_chars(first, last, value, std::chars_format::scientific);
#endif
}

inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  return FromCharsByStrtof(first, last, value);
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
