// The pictures the game's content holds, each drawn by code through the one rasteriser (Raster.h):
// `salvo-picturegen DIR` writes them all under DIR (content/pictures), and `--check DIR` fails when
// a committed file is not what the code draws.
#pragma once

#include "engine/render/Texture.h"

#include <string>
#include <vector>

namespace pictures {

struct Picture {
  std::string name;  // path under content/pictures
  engine::Texture texture;
};

// The toolkit's switch backgrounds and knobs, its spinner frames and the zoom button's magnifiers.
std::vector<Picture> ToolkitPictures();
// The tutorial's hints: the turning arrows, the tap mark and the pointing hand.
std::vector<Picture> HintPictures();
// The aiming crosshair decal, the interface demo's dial and the game's icon.
std::vector<Picture> GamePictures();

// The game's icon at `size` pixels square (the desktop entry's icon is 256).
engine::Texture DrawIcon(int size = 256);

}  // namespace pictures
