#pragma once
// Writes generated content files as stable, readable text: numbers rounded to a tenth of a
// millimetre (so float noise never shows in a diff), short containers on one line, long
// lists packed several items to a line.

#include "engine/assets/FieldJson.h"

#include <string>

namespace author {

// Rounds every floating-point number to 4 decimals; -0 becomes 0.
void RoundNumbers(engine::Json& j);
// Leaves out of every component in an object tree ("components" lists of {"type", "fields"})
// the fields that hold their type's default value, which the reader gives them anyway.
void DropDefaultFields(engine::Json& objectTree);
// The text of `j` (ends with a newline).
std::string JsonText(const engine::Json& j, int width = 160);

}  // namespace author
