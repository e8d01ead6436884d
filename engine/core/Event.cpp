/*
 * Hands out event tokens from 1 up; 0 means no token.
 */
#include "engine/core/Event.h"

namespace engine::detail {
EventToken NextEventToken() {
  static EventToken next = 1;
  return next++;
}
}  // namespace engine::detail
