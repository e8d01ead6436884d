#pragma once
// Level sources: one short JSON file per level (content/levels/NAME.json) naming the cannon's
// spot, the buildings with their seeds, the targets, the radius increasers and the scenery;
// the generator turns each into the level scene content/scenes/NAME.json. The format is in
// docs/formats.md ("Level sources").

#include "engine/assets/FieldJson.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace author {

// The scene file's text made from a level source's text. `file` names the source in messages;
// throws engine::Error naming the file and the member on a source that is not right.
std::string GenerateLevel(engine::Engine& engine, const std::string& sourceText, const std::string& file);

// The tutorial scene's text made from its source (content/levels/tutorial/NAME.json): a level's
// sky, services, cannon and world as GenerateLevel makes them, without the shot budget and stars,
// and the source's "interface" objects (its hints, wheels and step controller) in place of the
// level's canvas.
std::string GenerateTutorial(engine::Engine& engine, const std::string& sourceText, const std::string& file);

// A prefab file's text holding one broken building, from the same description a level
// source's "buildings" entry gives.
std::string GenerateBuilding(engine::Engine& engine, const engine::Json& building, const std::string& file);

// A scene file's text for a demo scene (content/levels/demos/NAME.json): a level's world alone
// (ground, buildings, targets, increasers, scenery) under a fixed camera, with shells fired from fixed spots, for looking
// at what the buildings do. Its "demo" member: "camera" {"position", "lookAt", "fieldOfView"} and
// "shots" [{"from", "velocity", "delay"}].
std::string GenerateDemo(engine::Engine& engine, const std::string& sourceText, const std::string& file);

struct LevelFile {
  std::filesystem::path source, scene;
};
// Every source in `content`/levels and the scene it makes (`content`/scenes/NAME.json).
std::vector<LevelFile> LevelFiles(const std::filesystem::path& content);
// The tutorial's source in `content`/levels/tutorial and the scene it makes (`content`/scenes/NAME.json).
std::vector<LevelFile> TutorialFiles(const std::filesystem::path& content);
// Every demo source in `content`/levels/demos and the scene it makes (`content`/scenes/NAME.json).
std::vector<LevelFile> DemoFiles(const std::filesystem::path& content);

}  // namespace author
