#pragma once
// Plays the cannon's "Load" state when loading starts and "Fire" on each shot. Sits on the
// cannon's object beside the Cannon and an Animator (an Animator is added when missing).

#include "engine/anim/Animator.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "game/aiming/Cannon.h"

class CannonAnimator : public engine::Component {
  SALVO_REFLECT(CannonAnimator);

 public:
  static constexpr const char* LOAD_KEY = "Load";
  static constexpr const char* FIRE_KEY = "Fire";

  CannonAnimator() = default;
  CannonAnimator(const CannonAnimator&) = default;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnShot(Projectile*);
  void OnStartLoading();

  engine::Ref<Cannon> _cannon;
  engine::Ref<engine::Animator> _animator;
};
