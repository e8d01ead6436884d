/*
 * Keeps one program-wide list of the existing increasers: constructors add an entry and the
 * destructor removes it, so no pointer in the list outlives its object.
 */
#include "engine/assets/Registry.h"
#include "game/combat/BombRadiusIncreaser.h"

#include <algorithm>

SALVO_COMPONENT(BombRadiusIncreaser) { t.Field("_radius", &BombRadiusIncreaser::_radius); }

namespace {
std::vector<BombRadiusIncreaser*>& Registry() {
  static std::vector<BombRadiusIncreaser*> all;
  return all;
}
}  // namespace

BombRadiusIncreaser::BombRadiusIncreaser() { Registry().push_back(this); }
// A copy needs its own entry; the implicit copy constructor would leave it out of the list and
// bombs would not find it.
BombRadiusIncreaser::BombRadiusIncreaser(const BombRadiusIncreaser& other) : engine::Component(other), _radius(other._radius) {
  Registry().push_back(this);
}
BombRadiusIncreaser::~BombRadiusIncreaser() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
const std::vector<BombRadiusIncreaser*>& BombRadiusIncreaser::All() { return Registry(); }
