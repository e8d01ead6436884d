#pragma once
#include <stdexcept>
#include <string>

namespace engine {
// Misuse of the engine or bad outside input (a broken file, an unknown scene); the message
// says what and where.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
}  // namespace engine
