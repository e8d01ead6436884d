/*
 * Converts text both ways between UTF-16 code units and UTF-8 bytes, in one forward pass per call
 * and with no state kept between calls. Going out, neighbouring surrogates are joined into one
 * code point and Put writes its bytes into a buffer sized for the worst case, which is trimmed at
 * the end. Coming in, the first byte's range gives the length and the smallest code point allowed,
 * and a sequence is accepted only once its following bytes and its value pass the checks.
 */
#include "persistence/store/Utf16Text.h"

#include <cstdint>

namespace Plinth::GameSaver {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Writes the UTF-8 form of `c` at `p` and returns the position after it.
char* Put(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

}  // namespace

std::string Utf16Text::ToUtf8(std::u16string_view units) {
  // Put checks no bounds and relies on this size. A pair stays within it too: two units reserve
  // six bytes and use four.
  std::string out(units.size() * 3, '\0');  // at most three bytes per code unit
  char* p = out.data();
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      p = Put(p, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      p = Put(p, u);  // a lone surrogate takes its three-byte form
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

std::u16string Utf16Text::FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only begin an overlong form of an ASCII character.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2, c = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3, c = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4, c = b0 & 0x07, minimum = 0x10000;
    }
    // The length is tested first, so the loop below cannot index past the end.
    bool ok = length > 0 && i + static_cast<std::size_t>(length) <= n;
    for (int k = 1; ok && k < length; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if (!IsContinuation(b)) ok = false;
      c = (c << 6) | (b & 0x3F);
    }
    // E0 80 80 decodes to 0, under the minimum of 0x800, and F4 90 80 80 to 0x110000, over the
    // limit; both are refused.
    if (ok && (c < minimum || c > 0x10FFFF)) ok = false;
    if (!ok) {
      // One replacement per byte that starts no valid sequence, as a lenient decoder does.
      out.push_back(kReplacement);
      // Moving one byte lets the next valid character survive: E2 82 41 reads as two replacements
      // and then 'A'.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));  // includes a lone surrogate's three-byte form
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace Plinth::GameSaver
