/*
 * Plays a list of sprites on an image with a coroutine. Creation loads the missing pictures, and
 * StartAnimation, called on enable or from code, replaces any running pass loop with a fresh one.
 */
#include "toolkit/ui/SpriteSwitcher.h"

#include "engine/assets/Registry.h"
#include "toolkit/ui/Pictures.h"

void SpriteSwitcher::OnCreate() {
  // Pictures given by code are kept. Paths are loaded only here, so pairs set after creation need
  // their picture filled in already.
  for (auto& pair : _pairs)
    if (!pair.picture.GetTexture()) pair.picture = Brassworks::Pictures::Load(pair.Sprite, *this);
}

void SpriteSwitcher::OnEnable() {
  if (_playOnEnable) StartAnimation();
}

void SpriteSwitcher::StartAnimation() {
  _currLoopsCount = 0;
  _routine->Stop();
  _routine = StartRoutine(Pass());
}

engine::Routine SpriteSwitcher::Pass() {
  // An empty list has nothing to show: the animation stops instead of starting pass after
  // pass without ever waiting.
  while (!_pairs.empty()) {
    // The index and size are checked anew after each wait, so SetPairs may replace the list in
    // between.
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
      _image->SetSprite(_pairs[i].picture);
      if (_ignoreTimeScale)
        co_await engine::WaitRealSeconds(_pairs[i].Duration);
      else
        co_await engine::WaitSeconds(_pairs[i].Duration);
    }
    ++_currLoopsCount;
    // With _loopsCount 3, the count after the second pass is 2 and play goes on; after the third,
    // 3 < 3 fails and it ends.
    if (!(_loopsCount <= 0 || _currLoopsCount < _loopsCount)) break;
  }
}

SALVO_RECORD(SpriteDurationPair) {
  t.Field("Sprite", &SpriteDurationPair::Sprite);
  t.Field("Duration", &SpriteDurationPair::Duration);
}

SALVO_COMPONENT(SpriteSwitcher) {
  t.Field("_image", &SpriteSwitcher::_image).Required();
  t.Field("_ignoreTimeScale", &SpriteSwitcher::_ignoreTimeScale);
  t.Field("_playOnEnable", &SpriteSwitcher::_playOnEnable);
  t.Field("_loopsCount", &SpriteSwitcher::_loopsCount);
  t.Field("_pairs", &SpriteSwitcher::_pairs);
}
