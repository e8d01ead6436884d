#pragma once
// Composite formatting of interface texts: "Level {0}" with 3 gives "Level 3". "{n}" is
// replaced by argument n, "{{" and "}}" stand for literal braces, and a format without a
// placeholder is shown as it stands. A brace that starts no valid placeholder (an index past
// the arguments, "{x}", a lone "{" or "}") is kept as written, so a mistyped label still shows.

#include <string>
#include <vector>

namespace Brassworks::Utilities {

std::string FormatComposite(const std::string& format, const std::vector<std::string>& arguments);
std::string FormatComposite(const std::string& format, int argument);

}  // namespace Brassworks::Utilities
