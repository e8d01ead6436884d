/*
 * A click activates one group of objects, deactivates another and then starts the tweens, in that
 * order. An object present in both lists therefore ends up inactive.
 */
#include "toolkit/ui/TweensButton.h"

#include "engine/assets/Registry.h"
#include "toolkit/services/Utilities.h"

namespace Brassworks::Tweens {

namespace {
// Leaves out empty references, so the result holds no null pointers and may be shorter than the
// input.
std::vector<engine::SceneObject*> Objects(const std::vector<engine::Ref<engine::SceneObject>>& refs) {
  std::vector<engine::SceneObject*> out;
  for (const auto& r : refs)
    if (r) out.push_back(r.Get());
  return out;
}
}  // namespace

void TweensButton::OnButtonClick() {
  Utilities::Utilities::SetActive(Objects(enableObjects), true);
  Utilities::Utilities::SetActive(Objects(disableObjects), false);
  // These entries are used unfiltered, unlike the object lists, so each must be set.
  for (const auto& t : tweens) t->Execute(straight);
}

SALVO_COMPONENT(TweensButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("straight", &TweensButton::straight);
  t.Field("enableObjects", &TweensButton::enableObjects);
  t.Field("disableObjects", &TweensButton::disableObjects);
  t.Field("tweens", &TweensButton::tweens).EntriesRequired();
}

}  // namespace Brassworks::Tweens
