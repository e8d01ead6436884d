/*
 * Writes sampled curve values onto a hierarchy while the dynamic bodies in it keep the pose they
 * had. Apply is the entry point: it calls Bind when the clip or root differs from the last one,
 * calls Hold to record body poses, writes each curve's value, then puts back the bodies that
 * moved. The target and coloured lists run parallel to the clip's curves, so one index serves all
 * of them.
 */
#include "engine/anim/ClipBinding.h"

#include "engine/core/Colored.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

void ClipBinding::Bind(const AnimationClip& clip, Transform& root) {
  clip_ = &clip;
  root_ = &root;
  targets_.clear();
  colored_.clear();
  bodies_.clear();
  GatherBodies(root.GetSceneObject());
  const auto& curves = clip.Curves();
  for (std::size_t i = 0; i < curves.size(); ++i) {
    Transform* t = curves[i].path.empty() ? &root : root.Find(curves[i].path);
    if (!t)
      Log::Warning(fmt::format("Animation '{}' on {}: no child '{}'", clip.Name(), root.GetSceneObject().Path(),
                               curves[i].path));
    // Added even when null, so that entry i still belongs to curve i; Apply skips the null ones.
    targets_.emplace_back(t);
    Component* colored = nullptr;
    if (t && clip.PropertyOf(i) == AnimatedProperty::Color) {
      for (const auto& c : t->GetSceneObject().Components())
        if (dynamic_cast<Colored*>(c.get())) {
          colored = c.get();
          break;
        }
      if (!colored)
        Log::Warning(fmt::format("Animation '{}': {} has nothing coloured", clip.Name(), t->GetSceneObject().Path()));
    }
    colored_.emplace_back(colored);
  }
}

// Takes at most one body per object, and adds it before visiting the children. That gives the
// parents-first order which the restore at the end of Apply relies on.
void ClipBinding::GatherBodies(SceneObject& o) {
  for (const auto& c : o.Components())
    if (auto* b = dynamic_cast<Rigidbody*>(c.get())) {
      bodies_.emplace_back(b);
      break;
    }
  for (const auto& ch : o.Children()) GatherBodies(*ch);
}

// Has to run before any curve is written, since it records the poses to go back to. Kinematic and
// inactive bodies are left out, so the clip does move those.
void ClipBinding::Hold() {
  held_.clear();
  for (const auto& ref : bodies_) {
    Rigidbody* b = ref.Get();
    if (!b || b->IsKinematic() || !b->IsActiveAndEnabled()) continue;
    Transform& t = b->GetTransform();
    held_.push_back({&t, t.Position(), t.Rotation()});
  }
}

void ClipBinding::Apply(const std::shared_ptr<AnimationClip>& clip, Transform& root, float time) {
  if (!clip) return;
  if (clip.get() != clip_ || root_.Get() != &root) Bind(*clip, root);
  Hold();
  const float length = clip->Length();
  float at = time;
  // With a length of 2, a time of 5 becomes 1 when looping and 2 otherwise. The length check keeps
  // fmod from a zero divisor, which would give NaN.
  if (clip->Loop() && length > 0) at = std::fmod(std::max(0.0f, time), length);
  else at = std::min(time, length);
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    Transform* t = targets_[i].Get();
    if (!t) continue;
    const Vector4 v = clip->Sample(i, at);
    switch (clip->PropertyOf(i)) {
      case AnimatedProperty::Position: t->SetLocalPosition(Vector3(v)); break;
      case AnimatedProperty::Rotation: t->SetLocalEulerAngles(Vector3(v)); break;
      case AnimatedProperty::Scale: t->SetLocalScale(Vector3(v)); break;
      case AnimatedProperty::Color:
        if (Component* c = colored_[i].Get()) dynamic_cast<Colored*>(c)->SetColor(Color::FromVector(v));
        break;
    }
  }
  // Parents first, as they were gathered: putting a parent back does not move a child again.
  for (const Held& h : held_)
    if (h.transform->Position() != h.position || h.transform->Rotation() != h.rotation)
      h.transform->SetPositionAndRotation(h.position, h.rotation);
}

}  // namespace engine
