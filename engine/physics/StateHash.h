#pragma once
// A hash of the simulated state: every scene object of the open scenes in hierarchy order
// (its path, active flag, world position, rotation and scale) and every rigid body's state
// (velocity, angular velocity, sleeping). Two headless runs with the same seed, frame time and
// input give the same hash, bit for bit. Taking it changes nothing that follows.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace StateHash {

std::uint64_t Of(const engine::Engine& engine);
// As printed by `salvo --state-hash`: 16 hexadecimal digits.
std::string Text(std::uint64_t hash);

}  // namespace StateHash
