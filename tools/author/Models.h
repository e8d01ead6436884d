#pragma once
// The game's models, made in code, one family a file in tools/author/models/: people (ragdolls
// of eleven bodies with an idle animation), a tank and a truck (a "Died" animation: blackened,
// thrown parts, smoke), trees, pines, rocks, bushes, the explosive barrel that widens a blast,
// the level's sky and light, the cannon rig, the shell and its effects; written as prefab and
// asset files under content/ (`salvo-author models`).

#include <string>
#include <utility>
#include <vector>

namespace author {

// (path under the content folder, file text), in a fixed order.
std::vector<std::pair<std::string, std::string>> MakeModels();

}  // namespace author
