#pragma once
// The level number label: when enabled it shows `_str` with the saved level number (plus
// `_additiveNumber`) in its placeholder; it does not follow later changes of the record.

#include "toolkit/ui/AbstractText.h"

#include <string>

class LevelView : public Brassworks::UserInterfaceManager::AbstractText {
  SALVO_REFLECT(LevelView);

 protected:
  void OnEnable() override;

 private:
  std::string _str = "Level {0}";
  int _additiveNumber = 0;
};
