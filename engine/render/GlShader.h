#pragma once
// Compiling GL programs; a failure throws engine::Error with the GL log.

#include <string>

namespace engine::detail {

unsigned CompileProgram(const char* name, const std::string& vertex, const std::string& fragment);

}  // namespace engine::detail
