/*
 * Replays a list of timed taps as pointer events, scaling each point to the current screen size.
 * Enabling the component restarts the replay from the first tap.
 */
#include "toolkit/ui/demo/DemoTaps.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiModule.h"

namespace Brassworks::Demo {

void DemoTaps::OnEnable() {
  start_ = GetEngine().GetTime().unscaledTime;
  next_ = 0;
}

void DemoTaps::OnFrame() {
  const auto& time = GetEngine().GetTime();
  const double elapsed = time.unscaledTime - start_;
  auto& events = engine::UiModule::Of(GetEngine()).Events();
  const auto& screen = engine::Screen::Get();
  // Taps go out in list order, so the list must be sorted by Time: an entry not yet due holds back
  // those behind it. A slow frame may send several.
  while (next_ < taps.size() && taps[next_].Time <= elapsed) {
    const engine::Vector2 p(taps[next_].Point.x * static_cast<float>(screen.Width()),
                            taps[next_].Point.y * static_cast<float>(screen.Height()));
    events.Press(p);
    // Queued for the next frame so that press and release fall in different frames.
    events.Queue({engine::PointerAction::Release, 0, p, time.frameCount + 1});
    ++next_;
  }
}

SALVO_RECORD(DemoTap) {
  t.Field("Time", &DemoTap::Time);
  t.Field("Point", &DemoTap::Point);
}

SALVO_COMPONENT(DemoTaps) { t.Field("taps", &DemoTaps::taps); }

}  // namespace Brassworks::Demo
