#pragma once
// Exceptions that escape a handler (a component's lifecycle or frame call, a contact or
// pointer handler, a module's frame hook, a routine) are caught where the engine calls it,
// logged as an error with the object's path, and the frame goes on with the next handler.
// A hook sees every such error too: the test support turns them into test failures.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;

using HandlerErrorHook = std::function<void(const std::string& message)>;
// Installs `hook` (null: none) and returns the one installed before.
HandlerErrorHook SetHandlerErrorHook(HandlerErrorHook hook);

namespace detail {
// Logs "<what> on '<path>' failed: <reason>" and tells the hook.
// For a component, <what> is "<Type>.<Handler>" and <path> its object's path.
void ReportHandlerError(std::string_view what, std::string_view path, std::string_view reason);
// The same for the exception being handled now (call from a catch block).
void ReportCurrentException(std::string_view what, std::string_view path);
std::string PathOf(const Component& c);
std::string HandlerName(const Component& c, std::string_view handler);

// Runs `f`; an exception from it is reported against `c` and swallowed. Returns false then.
template <class F>
bool Guarded(const Component& c, const char* what, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    ReportCurrentException(HandlerName(c, what), PathOf(c));
    return false;
  }
}
// For handlers without a component (module hooks): `where` names the place.
template <class F>
bool Guarded(std::string_view what, std::string_view where, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    ReportCurrentException(what, where);
    return false;
  }
}
}  // namespace detail

}  // namespace engine
