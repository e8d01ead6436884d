#pragma once
// The tweening package: factories for tweens and the engine module that runs them on the
// frame loop (after every component's OnFrame). A tween plays from the frame it is made in;
// each frame it advances by the frame time, or by the real frame time when it ignores the
// time scale. A tween made for a transform or a coloured component stops, untouched, once
// that object is destroyed.

#include "engine/core/Colored.h"
#include "engine/core/Module.h"
#include "engine/core/Transform.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/RotationTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;

class Tweens final : public Module {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens() override;

  // The module of the current engine (created on first use).
  static Tweens& Current();

  // Takes a tween into the frame loop.
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
    list_.push_back(tween);
    return tween;
  }

  void OnFrame() override;

  // Tweens still running (neither completed nor killed).
  std::size_t ActiveCount() const;
  // Kills every tween whose target is `target`; returns how many.
  int KillTweensOf(const Object& target, bool complete = false);
  int KillAll(bool complete = false);

  // --- factories (all on the current engine)

  // Any property through a getter and a setter; `target`, when given, bounds its life.
  template <class T>
  static std::shared_ptr<ValueTween<T>> To(typename ValueTween<T>::Getter get, typename ValueTween<T>::Setter set,
                                           T end, float duration, const Object* target = nullptr) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    if (target) t->SetTarget(*target);
    return Current().Add(std::move(t));
  }

  static std::shared_ptr<ValueTween<Vector3>> Move(Transform& t, const Vector3& end, float duration);
  static std::shared_ptr<ValueTween<Vector3>> LocalMove(Transform& t, const Vector3& end, float duration);
  static std::shared_ptr<ValueTween<Vector3>> Scale(Transform& t, const Vector3& end, float duration);
  // Euler angles in degrees, world or local rotation.
  static std::shared_ptr<EulerRotationTween> Rotate(Transform& t, const Vector3& endDegrees, float duration,
                                                    RotateMode mode = RotateMode::Fast);
  static std::shared_ptr<EulerRotationTween> LocalRotate(Transform& t, const Vector3& endDegrees, float duration,
                                                         RotateMode mode = RotateMode::Fast);
  // Toward an orientation along the shortest arc.
  static std::shared_ptr<QuaternionTween> RotateQuaternion(Transform& t, const Quaternion& end, float duration);
  static std::shared_ptr<QuaternionTween> LocalRotateQuaternion(Transform& t, const Quaternion& end, float duration);
  // World position through waypoints, from where the transform is when the tween starts.
  static std::shared_ptr<PathTween> Path(Transform& t, std::vector<Vector3> waypoints, float duration,
                                         PathType type = PathType::Linear, PathMode mode = PathMode::Ignore,
                                         int resolution = 10);
  // The colour, or only the alpha, of anything coloured. Bounded by the coloured thing's life when
  // it is an engine object (a component); anything else must outlive the tween.
  static std::shared_ptr<ValueTween<Color>> ColorTo(Colored& c, const Color& end, float duration);
  static std::shared_ptr<ValueTween<float>> Fade(Colored& c, float endAlpha, float duration);

 private:
  Engine& engine_;
  std::vector<TweenPtr> list_;
};

}  // namespace engine
