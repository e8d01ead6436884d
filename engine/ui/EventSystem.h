#pragma once
// Routes pointer input (mouse, touch fingers, scripted pointers) to pointer handlers.
//
// A press goes to the topmost interface touch target under the pointer; the object that
// takes it is the nearest one, from the hit element up through its parents, with an enabled
// pointer handler. A touch target without such a handler still takes the press (nothing
// behind it reacts). A press that meets no interface element is cast from the main camera into
// the 3D world; the object of the first collider hit (or its nearest parent with a handler)
// takes it. Drags and the release of that pointer go to the object that took the press,
// wherever the pointer is; the click follows the release when the pointer is still over it.
// Each pointer id keeps its own pressed object (the mouse is 0), so several fingers work at once.
//
// Raw input is queued and routed in the frame's pointer phase, so scripted input and the
// window's events take exactly the same path.

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {

class SceneObject;
class UiModule;

enum class PointerAction { Press, Move, Release };

struct RawPointerInput {
  PointerAction action = PointerAction::Press;
  int pointerId = 0;
  Vector2 position{0.0f};
  std::uint64_t dueFrame = 0;  // routed in the first pointer phase of a frame >= this (0: the next one)
};

// Result of casting a screen point into the 3D world.
struct WorldPointerHit {
  SceneObject* object = nullptr;  // the object of the collider hit
  Vector3 point{0.0f};
};

class EventSystem {
 public:
  explicit EventSystem(UiModule& ui) : ui_(ui) {}

  // Queues raw input for the next pointer phase (or a later frame's, by dueFrame).
  void Queue(const RawPointerInput& input);
  void Press(const Vector2& p, int pointerId = 0) { Queue({PointerAction::Press, pointerId, p, 0}); }
  void Move(const Vector2& p, int pointerId = 0) { Queue({PointerAction::Move, pointerId, p, 0}); }
  void Release(const Vector2& p, int pointerId = 0) { Queue({PointerAction::Release, pointerId, p, 0}); }
  std::size_t QueuedCount() const { return queue_.size(); }
  // Told of every input queued, the window's and scripts' alike (for recording); null for none.
  void SetQueueObserver(std::function<void(const RawPointerInput&)> observer) { observer_ = std::move(observer); }

  // Routes everything due by `frame`.
  void Process(std::uint64_t frame);

  bool IsPressed(int pointerId) const { return pointers_.count(pointerId) != 0; }
  // The object that took the press of this pointer (null when none did or it is gone).
  SceneObject* PressedObject(int pointerId) const;
  Vector2 Position(int pointerId) const;
  // Hands a pressed pointer to `object` (a list that starts scrolling under a finger pressed on
  // one of its buttons): the object that had it gets its release now and no click; the drags and
  // the release from then on go to `object`.
  void TakePointer(int pointerId, SceneObject& object);

  // How a screen point meets the 3D world; the default one uses the main camera and physics.
  using WorldRaycaster = std::function<bool(const Vector2& screenPoint, WorldPointerHit& hit)>;
  void SetWorldRaycaster(WorldRaycaster r) { raycaster_ = std::move(r); }

  // The object that would take a press at `p`; `world` tells whether it came from the 3D cast.
  // `blocked` is set when an interface element took the point without a handler.
  SceneObject* TargetAt(const Vector2& p, bool* world = nullptr, Vector3* worldPoint = nullptr,
                        bool* blocked = nullptr) const;

  // The nearest object from `o` up through its parents with an enabled pointer handler.
  static SceneObject* HandlerObject(SceneObject* o);

 private:
  struct PointerState {
    Ref<SceneObject> target;
    Vector2 pressPosition{0.0f};
    Vector2 lastPosition{0.0f};
    bool world = false;
    Vector3 worldPoint{0.0f};
  };

  void Route(const RawPointerInput& in);
  // Positions by value: a release made up for a lost one is given the pointer's own state,
  // which it erases.
  void DoPress(int id, Vector2 p);
  void DoMove(int id, Vector2 p);
  void DoRelease(int id, Vector2 p);
  PointerEvent MakeEvent(int id, const PointerState& s, const Vector2& p) const;

  UiModule& ui_;
  std::vector<RawPointerInput> queue_;  // ordered by due frame, then by arrival
  std::map<int, PointerState> pointers_;
  WorldRaycaster raycaster_;
  std::function<void(const RawPointerInput&)> observer_;
};

}  // namespace engine
