#pragma once
// A level's look: summer fields, desert or winter at dusk. Each is a palette (the field's colour
// and the shift of the scenery's colours), a sky, fog and light with far hills in its own
// environment prefab, and a scenery kit (the tree, pine, rock and bush models in its colours).
// A level source names its look ("look"); summer is the look of a source that names none.

#include "engine/assets/FieldJson.h"
#include "engine/math/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace author {

struct Look {
  std::string name;         // as a level source names it
  std::string prefix;       // of its prefabs: "" for summer, "Desert", "Winter"
  engine::Vector3 ground;   // the field's colour when the source gives none
  engine::Vector3 sky, ambient, fog;
  float fogStart, fogEnd;
  engine::Vector3 sun;      // the sun's colour
  float sunIntensity;
  engine::Vector3 sunAngles;
  engine::Vector3 hills;    // colour of the far hills
  engine::Vector3 tint;     // the scenery's colours are drawn towards it
  float tintAmount;
};

const std::vector<Look>& Looks();
// The look named `name`, or nullptr.
const Look* FindLook(const std::string& name);
// "summer, desert, winter".
std::string LookNames();

// The AudioClip asset of a look's music loop ("SummerMusic", "DesertMusic", "WinterMusic").
std::string MusicClip(const Look& look);
// The prefab of a look's sky, fog, light and hills ("LevelEnvironment", "DesertLevelEnvironment", ...).
std::string EnvironmentPrefab(const Look& look);
// The prefab of a scenery kind ("Tree", "Pine", "Rock", "Bush") in a look's kit.
std::string SceneryPrefab(const Look& look, const std::string& prefab);

// The files of every look but summer's, made from the summer files in `models` (the model
// code's output: path under content/, text): each look's environment and its scenery kit.
std::vector<std::pair<std::string, std::string>> LookModels(const std::vector<std::pair<std::string, std::string>>& models);

// The look a level source's document `doc` (of text `text`) names in its "look" member, summer
// when it names none. Throws engine::Error naming `file`, the line and the member when the name is
// no look's.
const Look& LevelLook(const engine::Json& doc, const std::string& text, const std::string& file);

// The 1-based line of the first member named `key` in the JSON text (0 when there is none).
int LineOfMember(const std::string& text, const std::string& key);
// The line (from 1) where the `index`th entry of the list that the first member `key` holds
// begins; the member's own line when the list has no such entry; 0 without the member.
int LineOfEntry(const std::string& text, const std::string& key, int index);

}  // namespace author
