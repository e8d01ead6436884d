#include "tools/author/Models.h"

#include "tools/author/Looks.h"
#include "tools/author/models/Families.h"

namespace author {

std::vector<std::pair<std::string, std::string>> MakeModels() {
  using namespace models;
  ModelFiles out;
  for (ModelFiles (*family)() : {PeopleModels, MachineModels, SceneryModels, BarrelModels, EnvironmentModels,
                                 CannonModels, ShellModels})
    for (ModelFile& file : family()) out.push_back(std::move(file));
  // Each look's sky and scenery kit, made from the summer ones above.
  for (auto& file : LookModels(out)) out.push_back(std::move(file));
  return out;
}

}  // namespace author
