#pragma once
// Compiling GL programs (a failure throws engine::Error with the GL log) and small shared GL objects.

#include <string>

namespace engine::detail {

unsigned CompileProgram(const char* name, const std::string& vertex, const std::string& fragment);

// Sampling of the bound 2D texture: `filter` (GL_LINEAR or GL_NEAREST) both ways, and, when
// `clampToEdge`, no wrapping past the edges.
void SetTextureSampling(int filter, bool clampToEdge);

// A 1x1 opaque white texture, sampled where a draw has no picture of its own.
unsigned MakeWhiteTexture();

}  // namespace engine::detail
