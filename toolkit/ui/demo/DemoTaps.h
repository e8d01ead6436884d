#pragma once
// The demo's autoplay: taps the screen at given times (seconds of real time after the component
// is enabled; points as fractions of the screen from the lower-left corner), through the event
// system like a finger would.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace Brassworks::Demo {

struct DemoTap {
  float Time = 0;
  engine::Vector2 Point{0.5f, 0.5f};
};

class DemoTaps : public engine::Component {
  SALVO_REFLECT(DemoTaps);

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  std::vector<DemoTap> taps;
  double start_ = 0;
  std::size_t next_ = 0;
};

}  // namespace Brassworks::Demo
