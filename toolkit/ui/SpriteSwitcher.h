#pragma once
// A frame-by-frame sprite animation on an image: each pair's sprite stays shown for its
// duration (game time, or real time with _ignoreTimeScale); the list is played _loopsCount
// times (0 or less: without end) and the last sprite stays shown.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "toolkit/ui/Unshared.h"

#include <string>
#include <vector>

// A frame: the picture (its path under the content folder in files) and how long it stays.
struct SpriteDurationPair {
  std::string Sprite;
  float Duration = 0;
  engine::Sprite picture;  // loaded from Sprite on creation, or given by code
};

class SpriteSwitcher : public engine::Component {
  SALVO_REFLECT(SpriteSwitcher);

 public:
  // (Re)starts from the first frame with the pass count at 0.
  void StartAnimation();
  bool IsPlaying() const { return _routine->IsRunning(); }
  int FinishedPasses() const { return _currLoopsCount; }

  // Editor data set from code.
  void SetImage(engine::Image* image) { _image = image; }
  void SetPairs(std::vector<SpriteDurationPair> pairs) { _pairs = std::move(pairs); }
  void SetLoopsCount(int count) { _loopsCount = count; }
  void SetIgnoreTimeScale(bool v) { _ignoreTimeScale = v; }
  void SetPlayOnEnable(bool v) { _playOnEnable = v; }

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  engine::Routine Pass();

  engine::Ref<engine::Image> _image;
  bool _ignoreTimeScale = false;
  bool _playOnEnable = true;
  int _loopsCount = -1;
  std::vector<SpriteDurationPair> _pairs;
  Brassworks::Unshared<engine::RoutineHandle> _routine;
  int _currLoopsCount = 0;
};
