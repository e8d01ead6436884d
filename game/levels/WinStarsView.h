#pragma once
// The win window's stars: the stars of this win pop in one after another (each star's
// ScaleTween, real time, a sound each through the scene's AudioManager), the stars not won
// stay as hollow outlines, and `_best` shows the level's best so far. Filled and hollow stars
// differ in shape as well as colour. In a scene that keeps no score (no LevelStars) the row
// and the best line stay empty.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelStars.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"

#include <string>
#include <vector>

class WinStarsView : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(WinStarsView);

 public:
  void Inject(engine::Injector& in) override;

  // "★★☆" for 2 of 3.
  static std::string StarRow(int stars);

 protected:
  void OnEnable() override;

 private:
  engine::Routine PopStars(int earned);

  std::vector<engine::Ref<engine::Text>> _stars;
  engine::Ref<engine::Text> _best;
  std::string _bestStr = "Best: {0}";
  engine::Color _earnedColor{1.0f, 0.82f, 0.2f, 1.0f};
  engine::Color _emptyColor{1.0f, 1.0f, 1.0f, 0.75f};
  std::vector<AudioClipVolumePair> _sounds;
  float _firstDelay = 0.5f;
  float _step = 0.35f;

  engine::Ref<LevelStars> level_;
  engine::Ref<AudioManager> audio_;
};
