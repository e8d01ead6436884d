#include "engine/ui/EventSystem.h"

#include "engine/core/HandlerError.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace engine {

namespace {

bool Live(const Component& c) { return c.IsActiveAndEnabled(); }

bool IsHandler(Component* c) {
  return dynamic_cast<PointerPressHandler*>(c) || dynamic_cast<PointerDragHandler*>(c) ||
         dynamic_cast<PointerReleaseHandler*>(c) || dynamic_cast<PointerClickHandler*>(c) ||
         dynamic_cast<PointerInnerDragHandler*>(c);
}

template <class H>
bool Has(const SceneObject& o) {
  for (const auto& c : o.Components())
    if (dynamic_cast<H*>(c.get()) && Live(*c)) return true;
  return false;
}

// Calls `fn` on every live component of `o` that implements H (a snapshot: handlers may
// change the object while they run).
template <class H, class F>
void Each(SceneObject* o, F&& fn) {
  if (!o || !o->ActiveInHierarchy()) return;
  // Refs and not plain pointers: a handler may destroy a component that comes later in the list,
  // whose Ref then yields null.
  std::vector<Ref<Component>> list;
  for (const auto& c : o->Components())
    if (dynamic_cast<H*>(c.get())) list.emplace_back(c.get());
  for (auto& ref : list) {
    Component* c = ref.Get();
    // Checked at call time, because an earlier handler may have disabled this component.
    if (c && Live(*c)) detail::Guarded(*c, "A pointer handler", [&] { fn(*dynamic_cast<H*>(c)); });
  }
}

}  // namespace

void EventSystem::Queue(const RawPointerInput& input) {
  // Keep the queue ordered by due frame; equal frames keep their arrival order.
  auto it = std::upper_bound(queue_.begin(), queue_.end(), input.dueFrame,
                             [](std::uint64_t f, const RawPointerInput& q) { return f < q.dueFrame; });
  queue_.insert(it, input);
  if (observer_) observer_(input);
}

void EventSystem::Process(std::uint64_t frame) {
  std::size_t n = 0;
  while (n < queue_.size() && queue_[n].dueFrame <= frame) ++n;
  if (n == 0) return;
  // The due inputs leave the queue before routing, since handlers may call Queue and so invalidate
  // its iterators. What they queue waits for the next Process call, even if already due.
  std::vector<RawPointerInput> due(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  for (const auto& in : due) Route(in);
}

void EventSystem::Route(const RawPointerInput& in) {
  switch (in.action) {
    case PointerAction::Press: DoPress(in.pointerId, in.position); break;
    case PointerAction::Move: DoMove(in.pointerId, in.position); break;
    case PointerAction::Release: DoRelease(in.pointerId, in.position); break;
  }
}

SceneObject* EventSystem::HandlerObject(SceneObject* o) {
  for (; o; o = o->Parent()) {
    // An inactive object ends the search with no target; its parents are not tried.
    if (!o->ActiveInHierarchy()) return nullptr;
    for (const auto& c : o->Components())
      if (IsHandler(c.get()) && Live(*c)) return o;
  }
  return nullptr;
}

SceneObject* EventSystem::TargetAt(const Vector2& p, bool* world, Vector3* worldPoint, bool* blocked) const {
  if (world) *world = false;
  if (blocked) *blocked = false;
  if (Graphic* g = ui_.GraphicAt(p)) {
    SceneObject* target = HandlerObject(&g->GetSceneObject());
    // The interface hit still ends the search, so the world behind it is not cast into.
    if (!target && blocked) *blocked = true;
    return target;
  }
  WorldPointerHit hit;
  if (raycaster_ && raycaster_(p, hit) && hit.object) {
    if (world) *world = true;
    if (worldPoint) *worldPoint = hit.point;
    return HandlerObject(hit.object);
  }
  return nullptr;
}

PointerEvent EventSystem::MakeEvent(int id, const PointerState& s, const Vector2& p) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = p;
  e.delta = p - s.lastPosition;
  e.pressPosition = s.pressPosition;
  e.pressed = s.target;
  e.onWorldObject = s.world;
  e.worldPosition = s.worldPoint;
  return e;
}

void EventSystem::DoPress(int id, Vector2 p) {
  if (IsPressed(id)) DoRelease(id, pointers_[id].lastPosition);  // a lost release
  PointerState s;
  s.pressPosition = s.lastPosition = p;
  s.target = TargetAt(p, &s.world, &s.worldPoint);
  pointers_[id] = s;
  const PointerEvent e = MakeEvent(id, s, p);
  Each<PointerPressHandler>(s.target.Get(), [&](PointerPressHandler& h) { h.OnPointerPress(e); });
}

void EventSystem::DoMove(int id, Vector2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;  // hovering: nothing is pressed
  if (p == it->second.lastPosition) return;
  const PointerEvent e = MakeEvent(id, it->second, p);
  it->second.lastPosition = p;
  const Ref<SceneObject> target = it->second.target;
  if (!target.Get() || Has<PointerDragHandler>(*target.Get())) {
    Each<PointerDragHandler>(target.Get(), [&](PointerDragHandler& h) { h.OnPointerDrag(e); });
    return;
  }
  for (SceneObject* o = target.Get()->Parent(); o; o = o->Parent())
    if (Has<PointerInnerDragHandler>(*o)) {
      Each<PointerInnerDragHandler>(o, [&](PointerInnerDragHandler& h) { h.OnPointerInnerDrag(e); });
      return;
    }
}

void EventSystem::TakePointer(int id, SceneObject& object) {
  auto it = pointers_.find(id);
  if (it == pointers_.end() || it->second.target.Get() == &object) return;
  const Ref<SceneObject> old = it->second.target;
  it->second.target = &object;
  it->second.world = false;
  const PointerEvent e = MakeEvent(id, it->second, it->second.lastPosition);
  Each<PointerReleaseHandler>(old.Get(), [&](PointerReleaseHandler& h) { h.OnPointerRelease(e); });
}

void EventSystem::DoRelease(int id, Vector2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  const PointerState s = it->second;
  pointers_.erase(it);
  const PointerEvent e = MakeEvent(id, s, p);
  SceneObject* target = s.target.Get();
  if (!target) return;
  Each<PointerReleaseHandler>(target, [&](PointerReleaseHandler& h) { h.OnPointerRelease(e); });
  if (s.target.Get() && TargetAt(p) == s.target.Get())
    Each<PointerClickHandler>(s.target.Get(), [&](PointerClickHandler& h) { h.OnPointerClick(e); });
}

SceneObject* EventSystem::PressedObject(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.target.Get();
}

// A pointer that is not pressed has no entry, so its position reads as zero.
Vector2 EventSystem::Position(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? Vector2(0.0f) : it->second.lastPosition;
}

}  // namespace engine
