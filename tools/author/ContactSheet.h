#pragma once
// One picture of many: each picture (less the rows cut from its top) shrunk by a whole factor (the mean of each square of
// pixels) and laid out in rows, left to right, on a dark ground with a gap round each.

#include "engine/render/Texture.h"

#include <filesystem>
#include <vector>

namespace author {

struct SheetLayout {
  int columns = 6;
  int shrink = 3;  // every `shrink` × `shrink` pixels become one
  int gap = 8;     // pixels round each picture
  int cutTop = 0;  // rows left out at the top of each picture (before shrinking)
};

// The pictures must all have one size (the first one's); another size, a file that does not
// read or no pictures at all is an error naming it.
engine::Texture ContactSheet(const std::vector<engine::Texture>& pictures, const SheetLayout& layout);
engine::Texture ContactSheet(const std::vector<std::filesystem::path>& files, const SheetLayout& layout);

}  // namespace author
