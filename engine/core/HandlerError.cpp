/*
 * Turns a handler's failure into one message, logged first and then passed to the single
 * process-wide hook; caught exceptions are reduced to text and take the same path.
 */
#include "engine/core/HandlerError.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <fmt/format.h>

#include <exception>

namespace engine {
namespace {
HandlerErrorHook& Hook() {
  static HandlerErrorHook hook;
  return hook;
}
}  // namespace

HandlerErrorHook SetHandlerErrorHook(HandlerErrorHook hook) {
  // A moved-from std::function has an unspecified value, so the slot must be assigned again.
  HandlerErrorHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

namespace detail {

void ReportHandlerError(std::string_view what, std::string_view path, std::string_view reason) {
  const std::string message = fmt::format("{} on '{}' failed: {}", what, path, reason);
  Log::Error(message);
  if (Hook()) {
    // A hook that throws (a test's fatal assertion) must not take the frame down.
    const HandlerErrorHook hook = Hook();
    // Calling the copy lets a hook install another one without destroying itself mid-call.
    try {
      hook(message);
    } catch (...) {
    }
  }
}

void ReportCurrentException(std::string_view what, std::string_view path) {
  try {
    // Rethrows to sort by type; with no exception being handled, this would call std::terminate.
    throw;
  } catch (const std::exception& e) {
    ReportHandlerError(what, path, e.what());
  } catch (...) {
    ReportHandlerError(what, path, "an unknown error");
  }
}

std::string PathOf(const Component& c) { return c.HasSceneObject() ? c.GetSceneObject().Path() : std::string("?"); }

std::string HandlerName(const Component& c, std::string_view handler) {
  std::string_view type = c.TypeName();
  // Keeps what follows the last "::", so "engine::Transform" with "OnEnable" gives
  // "Transform.OnEnable".
  if (const auto colon = type.rfind("::"); colon != std::string_view::npos) type.remove_prefix(colon + 2);
  return fmt::format("{}.{}", type, handler);
}

}  // namespace detail
}  // namespace engine
