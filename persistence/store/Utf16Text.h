#pragma once
// Conversion between UTF-8 bytes and UTF-16 code units, lossless for every sequence of code
// units: a surrogate pair becomes one four-byte sequence, a surrogate code unit that is not
// part of a pair is kept as its three-byte generalised UTF-8 form, and reading turns both
// back into the code units they came from. Bytes that form no sequence read as U+FFFD.

#include <string>
#include <string_view>

namespace Plinth::GameSaver {

class Utf16Text {
 public:
  static std::u16string FromUtf8(std::string_view bytes);
  static std::string ToUtf8(std::u16string_view units);
};

}  // namespace Plinth::GameSaver
