/*
 * Builds the text in one pass; arguments go straight to the output, so braces inside them are not
 * expanded again.
 */
#include "toolkit/services/CompositeFormat.h"

namespace Brassworks::Utilities {

std::string FormatComposite(const std::string& format, const std::vector<std::string>& arguments) {
  std::string out;
  out.reserve(format.size() + 8);
  const std::size_t n = format.size();
  for (std::size_t i = 0; i < n;) {
    const char c = format[i];
    // Tested before placeholders, so "{{0}}" gives "{0}".
    if ((c == '{' || c == '}') && i + 1 < n && format[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool digits = false;
      // Reading stops once the index is past the arguments, so a long number cannot overflow: with
      // one argument, "{999}" stops after the first 9 and stays as written.
      while (j < n && format[j] >= '0' && format[j] <= '9' && index < arguments.size() + 1) {
        index = index * 10 + static_cast<std::size_t>(format[j] - '0');
        digits = true;
        ++j;
      }
      if (digits && j < n && format[j] == '}' && index < arguments.size()) {
        out += arguments[index];
        i = j + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

std::string FormatComposite(const std::string& format, int argument) {
  return FormatComposite(format, std::vector<std::string>{std::to_string(argument)});
}

}  // namespace Brassworks::Utilities
