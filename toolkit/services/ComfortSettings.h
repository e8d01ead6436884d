#pragma once
// The player's comfort settings, each a switch of the settings window kept in the preferences
// (preferences.json; the save record stays as it is) and applied at start and on every change:
//   ReduceShakeAndFlashes  the view shakes a fifth as far on a shot, flashes show at a third
//   ColourBlindPalette     target outlines and count icons in colours told apart without red
//                          and green (the counts differ by icon shape in every palette)
//   LargerText             every label a fifth larger

#include "engine/core/Event.h"

#include <cstdint>

enum class ComfortSetting : std::int32_t {
  ReduceShakeAndFlashes = 0,
  ColourBlindPalette = 1,
  LargerText = 2,
};

class ComfortSettings {
 public:
  static bool Get(ComfortSetting setting);
  // Stores the switch and applies every setting.
  static void Set(ComfortSetting setting, bool on);
  // Puts the stored settings into effect (the text size and flash strength of the engine);
  // the program calls it at start, once the data directory is known.
  static void Apply();

  static float ShakeScale();  // 1, or 0.2 with reduced shake
  static constexpr float kLargerText = 1.2f;
  static constexpr float kReducedFlash = 0.35f;

  // After every change, once applied: views that show a setting refresh themselves.
  static engine::Event<>& OnChanged();
};
