#pragma once
// The components that take part in one per-frame phase, in the order they were enabled.
// Removal during a pass leaves a hole that is closed once no pass is running; components
// added during a pass wait for the next one.

#include "engine/core/Component.h"

#include <vector>

namespace engine {

struct PhaseList {
  explicit PhaseList(int slot) : slot(slot) {}
  int slot;
  std::vector<Component*> items;
  int passes = 0;
  bool holes = false;

  void Add(Component* c, int& index) {
    index = static_cast<int>(items.size());
    items.push_back(c);
  }
  void Remove(int& index) {
    if (index < 0) return;
    items[static_cast<std::size_t>(index)] = nullptr;
    index = -1;
    holes = true;
  }
  template <class F>
  void ForEach(F&& f) {
    struct Pass {
      PhaseList& list;
      explicit Pass(PhaseList& l) : list(l) { ++list.passes; }
      ~Pass() { --list.passes; }
    };
    {
      Pass pass(*this);
      const std::size_t n = items.size();
      for (std::size_t i = 0; i < n; ++i)
        if (Component* c = items[i]) f(*c);
    }
    Compact();
  }
  template <class Fix>
  void Compact(Fix&& setIndex) {
    if (passes > 0 || !holes) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < items.size(); ++r)
      if (items[r]) {
        items[w] = items[r];
        setIndex(*items[w], static_cast<int>(w));
        ++w;
      }
    items.resize(w);
    holes = false;
  }
  void Compact();
};

}  // namespace engine
