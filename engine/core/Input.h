#pragma once
// Keyboard state per frame, fed by the window (SDL) or by a script or test in headless mode.

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

enum class Key : std::uint8_t {
  Unknown, Space, Return, Escape, Tab, Backspace, Up, Down, Left, Right,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Shift,  // either shift key
  Back,   // the platform's back action: a phone's back key, the browser's back gesture on the web page
  Count
};

class InputState {
 public:
  // Queued changes take effect at the next frame's input phase.
  void QueueKeyDown(Key k) { queued_.push_back({k, true}); }
  void QueueKeyUp(Key k) { queued_.push_back({k, false}); }
  // Down and up within the same frame.
  void QueueKeyPress(Key k) {
    QueueKeyDown(k);
    QueueKeyUp(k);
  }
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  // The mouse wheel: notches turned away from the player (up) are positive.
  void QueueWheel(float notches) { queuedWheel_ += notches; }
  float Wheel() const { return wheel_; }  // this frame's notches
  void BeginFrame();  // applies the queue

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  struct Change {
    Key key;
    bool down;
  };
  std::vector<Change> queued_;
  float queuedWheel_ = 0, wheel_ = 0;
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
};

class Input {
 public:
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  static float Wheel();
};

}  // namespace engine
