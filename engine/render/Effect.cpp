#include "engine/render/Effect.h"

#include "engine/core/Colored.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
float g_intensity = 1.0f;
}  // namespace

float Effect::Intensity() { return g_intensity; }
void Effect::SetIntensity(float intensity) { g_intensity = math::Clamp01(intensity); }

void Effect::OnCreate() {
  // Kept so that each frame scales from the original size instead of compounding.
  baseScale_ = GetTransform().LocalScale();
  Apply(0);
}

void Effect::Apply(float u) {
  GetTransform().SetLocalScale(baseScale_ * math::Lerp(startScale_, endScale_, u));
  Color c = Color::Lerp(startColor_, endColor_, u);
  c.a *= g_intensity;
  for (Colored* part : GetSceneObject().GetComponentsInChildren<Colored>(true)) part->SetColor(c);
}

void Effect::OnFrame() {
  if (done_) return;
  elapsed_ += GetEngine().GetTime().deltaTime;
  // A zero duration jumps to the end; 0.3 s of 0.6 gives 0.5.
  const float u = duration_ > 0 ? math::Clamp01(elapsed_ / duration_) : 1.0f;
  Apply(u);
  if (u >= 1.0f) {
    done_ = true;
    GetEngine().Destroy(GetSceneObject());
  }
}

}  // namespace engine
