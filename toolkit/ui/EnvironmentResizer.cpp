/*
 * Compares the screen's width-to-height ratio with a list of candidate shapes and leaves only the
 * best entry's object active.
 */
#include "toolkit/ui/EnvironmentResizer.h"

#include "engine/assets/Registry.h"
#include "engine/render/Screen.h"

namespace Brassworks::Utilities {

// A new component starts with one entry for each of the three screen types, with no object set
// here.
EnvironmentResizer::EnvironmentResizer() {
  for (ScreenType type : {ScreenType::iPhone, ScreenType::iPhoneX, ScreenType::iPad}) {
    ScreenSize s;
    s.ScreenType = type;
    screenSizes.push_back(s);
  }
}

void EnvironmentResizer::DetectScreenSize() {
  if (screenSizes.empty()) return;
  const auto& screen = engine::Screen::Get();
  // The casts keep the fraction: 1170 / 2532 in whole numbers would be 0.
  const float aspect = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
  const std::size_t best = ScreenSize::Best(screenSizes, aspect);
  for (std::size_t i = 0; i < screenSizes.size(); ++i)
    if (engine::SceneObject* o = screenSizes[i].Object.Get()) o->SetActive(i == best);
}

SALVO_COMPONENT(EnvironmentResizer) { t.Field("screenSizes", &EnvironmentResizer::screenSizes); }

}  // namespace Brassworks::Utilities
