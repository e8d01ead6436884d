#pragma once
// What a window plays when it opens and closes. CloseWindow starts the closing animation and
// calls the callback exactly once when it has finished (an empty callback is not called).

#include <functional>

namespace Brassworks::UserInterfaceManager {

class IWindowAnimation {
 public:
  virtual ~IWindowAnimation() = default;
  virtual void OpenWindow() = 0;
  virtual void CloseWindow(std::function<void()> callback) = 0;
};

}  // namespace Brassworks::UserInterfaceManager
