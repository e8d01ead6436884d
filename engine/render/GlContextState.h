#pragma once
// Which GL context is current. GPU copies (textures, meshes) remember the context they were
// made in and are made again in a new one; they are deleted only while theirs is current.

#include <cstdint>

namespace engine::detail {

// 0 while no GL context exists.
std::uint64_t CurrentGlContext();
void SetCurrentGlContext(std::uint64_t id);
std::uint64_t NewGlContextId();

}  // namespace engine::detail
