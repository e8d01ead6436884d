#pragma once
// A simple clip player: plays its default clip, once or looping as the clip says, posing its
// object's hierarchy after every frame (game time). With playAutomatically it starts on its
// first frame; a clip that does not loop stops on its last pose.

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipBinding.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"

namespace engine {

class LegacyAnimation : public Component {
  SALVO_REFLECT(LegacyAnimation);

 public:
  AnimationClip* Clip() const { return clip_.Get(); }
  void SetClip(std::shared_ptr<AnimationClip> clip) { clip_ = AssetRef<AnimationClip>(std::move(clip)); }
  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool play) { playAutomatically_ = play; }

  // Plays the default clip from its start; false without one.
  bool Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  float PlayTime() const { return time_; }

  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  AssetRef<AnimationClip> clip_;
  bool playAutomatically_ = true;
  // A copy starts stopped, at time 0, with its own binding.
  NotCopied<bool> playing_ = false;
  NotCopied<float> time_ = 0;
  NotCopied<ClipBinding> binding_;
};

}  // namespace engine
