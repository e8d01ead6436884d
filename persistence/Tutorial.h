#pragma once
// The tutorial's part of the save record.

#include "persistence/TutorialStepType.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

class Tutorial {
 public:
  bool IsCompleted = false;
  // The steps done, each once, in the order they were first done.
  std::vector<TutorialStepType> Steps;

  // Records a done step; the record is not written (the next write carries it).
  void CompleteStep(TutorialStepType step);
  // Marks the tutorial finished and writes the save record.
  void Complete();
};

void to_json(nlohmann::ordered_json& j, const Tutorial& t);
void from_json(const nlohmann::ordered_json& j, Tutorial& t);
