// The equation helpers: the first line is the equation, each further line one parameter.

#include "engine/core/Error.h"
#include "tests/fuzz/FuzzSupport.h"
#include "toolkit/services/Utilities.h"

#include <cstdlib>
#include <vector>

using Brassworks::Utilities::Utilities;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_support::Text(data, size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < 9) {
    const std::size_t nl = text.find('\n', start);
    lines.emplace_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  const std::string& equation = lines.front();
  const std::vector<std::string> prms(lines.begin() + 1, lines.end());

  // Every token is an operator, digits, or digits in braces; nothing else comes out.
  for (const std::string& t : Utilities::ParseEquation(equation)) {
    if (t.empty()) std::abort();
    const bool op = t.size() == 1 && std::string_view("*+/-)(=").find(t[0]) != std::string_view::npos;
    const bool placeholder = t.size() > 2 && t.front() == '{' && t.back() == '}';
    if (!op && !placeholder && t.find_first_not_of("0123456789") != std::string::npos) std::abort();
  }
  try {
    Utilities::IsSuccessEquation(equation, prms);
  } catch (const engine::Error&) {
  }
  try {
    float result = 0;
    Utilities::TryDoEquation(equation, result);
  } catch (const engine::Error&) {
  }
  // The number text of any value parsed from the input.
  const double v = std::strtod(equation.c_str(), nullptr);
  const std::string shown = Utilities::NumberText(v);
  if (shown.empty()) std::abort();
  return 0;
}
