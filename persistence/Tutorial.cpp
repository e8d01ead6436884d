/*
 * Keeps the tutorial's progress within the save record and converts it to JSON and back, with the
 * steps as an array of integers.
 */
#include "persistence/Tutorial.h"

#include "persistence/GameSaver.h"
#include "persistence/store/JsonFields.h"

#include <algorithm>

void Tutorial::CompleteStep(TutorialStepType step) {
  // A repeated step is dropped: RotateLeft, PushButton, RotateLeft leaves the two steps stored as
  // [1, 2].
  if (std::find(Steps.begin(), Steps.end(), step) == Steps.end()) Steps.push_back(step);
}

void Tutorial::Complete() {
  IsCompleted = true;
  // This writes the store's record, so the flag reaches the file when this object is the one
  // inside GameSaver::Save(), not a copy.
  GameSaver::SaveChanged();
}

void to_json(nlohmann::ordered_json& j, const Tutorial& t) {
  auto steps = nlohmann::ordered_json::array();
  for (TutorialStepType s : t.Steps) steps.push_back(static_cast<int>(s));
  j = nlohmann::ordered_json{{"IsCompleted", t.IsCompleted}, {"Steps", std::move(steps)}};
}

void from_json(const nlohmann::ordered_json& j, Tutorial& t) {
  using namespace Plinth::GameSaver;
  RequireObject(j, "Tutorial");
  ReadField(j, "IsCompleted", t.IsCompleted);
  if (auto it = j.find("Steps"); it != j.end()) {
    if (!it->is_array()) throw RecordFormatError("'Steps' is not an array");
    // Collected apart and moved in at the end, so that an entry that AsInt32 refuses leaves Steps
    // unchanged.
    std::vector<TutorialStepType> steps;
    for (const auto& v : *it) steps.push_back(static_cast<TutorialStepType>(AsInt32(v, "Steps")));
    t.Steps = std::move(steps);
  }
}
