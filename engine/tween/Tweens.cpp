/*
 * Builds tweens for transforms and coloured things and advances the running ones once per frame.
 * Each factory wraps the property in a getter and a setter, or hands the transform to a path
 * tween, and adds the result to the list of the current engine's module. OnFrame walks that list
 * and afterwards drops the tweens that are no longer active. The kill methods only end tweens;
 * their entries stay in the list until the next OnFrame removes them.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

Tweens::Tweens(Engine& engine) : engine_(engine) {}
Tweens::~Tweens() = default;

Tweens& Tweens::Current() { return Engine::Current().GetModule<Tweens>(); }

void Tweens::OnFrame() {
  const TimeState& time = engine_.GetTime();
  // Tweens made by callbacks during this pass start moving next frame.
  const std::size_t n = list_.size();
  // Looping by index up to the old size matters: a callback that adds a tween can reallocate the
  // list, which would invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    TweenPtr t = list_[i];  // the tween may be released by its own callbacks
    // A callback of an earlier tween in this pass may have killed this one.
    if (!t->IsActive()) continue;
    t->Advance(t->IgnoresTimeScale() ? time.unscaledDeltaTime : time.deltaTime);
  }
  // Removal waits until the pass is over, so no index shifts while tweens are advancing.
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](const TweenPtr& t) { return !t->IsActive(); }),
              list_.end());
}

std::size_t Tweens::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(list_.begin(), list_.end(), [](const TweenPtr& t) { return t->IsActive(); }));
}

// Matches by life token, so a tween made without a target is never found here. The count covers
// tweens still active when their turn comes; one ended by the callback of another is left out.
int Tweens::KillTweensOf(const Object& target, bool complete) {
  int count = 0;
  const auto token = target.Token();
  // Kill can run user callbacks that add tweens, so the loop works on a copy. The copy also keeps
  // each tween alive during its own Kill, and tweens added meanwhile are not killed.
  const auto snapshot = list_;
  for (const TweenPtr& t : snapshot)
    if (t->IsActive() && t->TargetIs(token)) {
      t->Kill(complete);
      ++count;
    }
  return count;
}

int Tweens::KillAll(bool complete) {
  int count = 0;
  // Copied for the same reason as in KillTweensOf: callbacks may change the list during the loop.
  const auto snapshot = list_;
  for (const TweenPtr& t : snapshot)
    if (t->IsActive()) {
      t->Kill(complete);
      ++count;
    }
  return count;
}

namespace {
// Gives the object base of a component, whose address the factories pass to To as the target.
template <class T>
const Object& AsObject(T& x) {
  return static_cast<const Object&>(x);
}
}  // namespace

std::shared_ptr<ValueTween<Vector3>> Tweens::Move(Transform& t, const Vector3& end, float duration) {
  // The lambdas outlive this call, so they capture a Ref by value and not the reference parameter.
  Ref<Transform> r(&t);
  return To<Vector3>([r] { return r->Position(); }, [r](const Vector3& v) { r->SetPosition(v); }, end, duration,
                     &AsObject(t));
}

std::shared_ptr<ValueTween<Vector3>> Tweens::LocalMove(Transform& t, const Vector3& end, float duration) {
  Ref<Transform> r(&t);
  return To<Vector3>([r] { return r->LocalPosition(); }, [r](const Vector3& v) { r->SetLocalPosition(v); }, end,
                     duration, &AsObject(t));
}

std::shared_ptr<ValueTween<Vector3>> Tweens::Scale(Transform& t, const Vector3& end, float duration) {
  Ref<Transform> r(&t);
  return To<Vector3>([r] { return r->LocalScale(); }, [r](const Vector3& v) { r->SetLocalScale(v); }, end, duration,
                     &AsObject(t));
}

std::shared_ptr<EulerRotationTween> Tweens::Rotate(Transform& t, const Vector3& endDegrees, float duration,
                                                   RotateMode mode) {
  Ref<Transform> r(&t);
  auto tw = std::make_shared<EulerRotationTween>([r] { return r->Rotation(); },
                                                 [r](const Quaternion& q) { r->SetRotation(q); }, endDegrees,
                                                 duration, mode);
  // This factory does not go through To, so it has to set the target itself; without it
  // KillTweensOf would miss the tween.
  tw->SetTarget(t);
  return Current().Add(std::move(tw));
}

std::shared_ptr<EulerRotationTween> Tweens::LocalRotate(Transform& t, const Vector3& endDegrees, float duration,
                                                        RotateMode mode) {
  Ref<Transform> r(&t);
  auto tw = std::make_shared<EulerRotationTween>([r] { return r->LocalRotation(); },
                                                 [r](const Quaternion& q) { r->SetLocalRotation(q); }, endDegrees,
                                                 duration, mode);
  tw->SetTarget(t);
  return Current().Add(std::move(tw));
}

std::shared_ptr<QuaternionTween> Tweens::RotateQuaternion(Transform& t, const Quaternion& end, float duration) {
  Ref<Transform> r(&t);
  auto tw = std::make_shared<QuaternionTween>([r] { return r->Rotation(); },
                                              [r](const Quaternion& q) { r->SetRotation(q); }, end, duration);
  tw->SetTarget(t);
  return Current().Add(std::move(tw));
}

std::shared_ptr<QuaternionTween> Tweens::LocalRotateQuaternion(Transform& t, const Quaternion& end, float duration) {
  Ref<Transform> r(&t);
  auto tw = std::make_shared<QuaternionTween>([r] { return r->LocalRotation(); },
                                              [r](const Quaternion& q) { r->SetLocalRotation(q); }, end, duration);
  tw->SetTarget(t);
  return Current().Add(std::move(tw));
}

std::shared_ptr<PathTween> Tweens::Path(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type,
                                        PathMode mode, int resolution) {
  return Current().Add(std::make_shared<PathTween>(t, std::move(waypoints), duration, type, mode, resolution));
}

std::shared_ptr<ValueTween<Color>> Tweens::ColorTo(Colored& c, const Color& end, float duration) {
  Colored* p = &c;
  // Colored is a separate interface, so whether the thing is also an Object is only known at run
  // time. When it is not, `life` is null, no target is set, and the raw pointer in the lambdas
  // must stay valid as long as the tween runs.
  const Object* life = dynamic_cast<const Object*>(&c);
  return To<Color>([p] { return p->GetColor(); }, [p](const Color& v) { p->SetColor(v); }, end, duration, life);
}

std::shared_ptr<ValueTween<float>> Tweens::Fade(Colored& c, float endAlpha, float duration) {
  Colored* p = &c;
  const Object* life = dynamic_cast<const Object*>(&c);
  return To<float>([p] { return p->GetColor().a; },
                   [p](const float& a) {
                     // The colour is read again at every step and only its alpha replaced, so a
                     // ColorTo or other code can change red, green and blue during the fade.
                     Color col = p->GetColor();
                     col.a = a;
                     p->SetColor(col);
                   },
                   endAlpha, duration, life);
}

}  // namespace engine
