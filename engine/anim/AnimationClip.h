#pragma once
// An animation clip: keyframes over time on the local position, rotation (Euler degrees) and
// scale of the animated object or of its children by path, and on the colour of their
// coloured component (image, text, renderer); values between keys are interpolated linearly.
// A configuration asset (content/assets/NAME.json):
//
//   {"type": "AnimationClip", "fields": {
//     "loop": false,
//     "curves": [
//       {"path": "Barrel", "property": "position",
//        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.1, "value": [0, 0, -0.4]}]},
//       {"path": "", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}]}
//     ]}}
//
// "path" is a child path from the animated object ("" the object itself); "property" is
// "position", "rotation", "scale" (3 numbers a key) or "color" (3 or 4). The length is the
// time of the last key unless "length" sets it.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  std::vector<float> value;
};

struct AnimationCurve {
  std::string path;
  std::string property;
  std::vector<Keyframe> keys;
};

enum class AnimatedProperty { Position, Rotation, Scale, Color };

class AnimationClip : public Asset {
  SALVO_REFLECT(AnimationClip);

 public:
  AnimationClip() = default;

  // Building in code; call Finish() when the curves are complete (throws engine::Error).
  AnimationCurve& AddCurve(std::string path, std::string property);
  void SetLoop(bool loop) { loop_ = loop; }
  void SetLength(float seconds) { length_ = seconds; }
  void Finish();

  // Checks the curves (see the file format above); throws engine::FieldError.
  void OnLoaded() override;

  bool Loop() const { return loop_; }
  float Length() const { return resolvedLength_; }
  const std::vector<AnimationCurve>& Curves() const { return curves_; }
  AnimatedProperty PropertyOf(std::size_t curve) const { return properties_[curve]; }
  // The curve's value at `time` (clamped to its first and last keys); unused components 0,
  // a colour's alpha 1 when its keys give three numbers.
  Vector4 Sample(std::size_t curve, float time) const;

 private:
  float length_ = 0;
  bool loop_ = false;
  std::vector<AnimationCurve> curves_;
  std::vector<AnimatedProperty> properties_;
  float resolvedLength_ = 0;
};

}  // namespace engine
