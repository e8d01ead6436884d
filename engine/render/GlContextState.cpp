/*
 * Holds the current context's id and hands out new ones, counting from 1 because 0 means none.
 */
#include "engine/render/GlContextState.h"

namespace engine::detail {

namespace {
std::uint64_t g_current = 0;
std::uint64_t g_next = 1;
}  // namespace

std::uint64_t CurrentGlContext() { return g_current; }
void SetCurrentGlContext(std::uint64_t id) { g_current = id; }
std::uint64_t NewGlContextId() { return g_next++; }

}  // namespace engine::detail
