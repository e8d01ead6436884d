#pragma once
// A level source held in memory while it is edited: what the palette places, moved, turned,
// deleted, its buildings' seeds rolled again, every change undoable. Its text is the source
// format of content/levels (docs/formats.md) laid out one way: the top members in a fixed
// order, one line per building, target, barrel or scenery piece, so that the same level always
// gives the same text.

#include "engine/assets/FieldJson.h"
#include "engine/core/Error.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace editor {

// A source that does not make a level: the message names the file and, where it can be found,
// the line ("MyLevel.json:7: buildings[1]: 'kind': ...").
class SourceError : public engine::Error {
 public:
  SourceError(const std::string& message, int line) : engine::Error(message), line_(line) {}
  int Line() const { return line_; }  // 0 when no line is known

 private:
  int line_;
};

// One entry of the palette. `what`: "building", a target ("person", "tank", "truck"), "barrel",
// a scenery kind ("tree", "pine", "rock", "bush") or "cannon" (moves the cannon's place).
struct PaletteItem {
  std::string what;
  std::string kind;      // a building's kind (wall, block, house, tower, gatewall, bridge, watertower)
  std::string material;  // a building's material; empty: the kind's own
  int storeys = 1;       // a house's or tower's storeys
};

// The palette the editor shows: every building kind, then the targets, the barrel, the scenery
// and the cannon.
const std::vector<PaletteItem>& Palette();
// Its label ("house 2", "tank", …).
std::string LabelOf(const PaletteItem& item);

// One thing in the level: the source list it is in ("buildings", "targets", "increasers",
// "scenery") and its place there, or the cannon ("cannon", index 0).
struct Item {
  std::string list;
  int index = 0;
  bool operator==(const Item&) const = default;
};

// Where placing and moving put things: x and z on a grid of `grid` metres (0: anywhere), turns
// in steps of `turn` degrees (0: any angle). Heights are always on the ground (y 0 in the
// source: the generator stands things on its hills).
struct Snap {
  float grid = 0.5f;
  float turn = 15;
};

class EditedLevel {
 public:
  // A new level: the cannon at the origin looking along +z, five shots, nothing else.
  EditedLevel();
  // Reads a source and checks it by making its scene with the author library (the engine is
  // used for that and left as it was). Throws SourceError naming `file` and the line.
  static EditedLevel Open(engine::Engine& engine, const std::string& text, const std::string& file);
  // The scene text the author library makes of this level (what `salvo-author levels` writes
  // for the same source). Throws SourceError when the level is not whole (no target, say).
  std::string SceneText(engine::Engine& engine, const std::string& file) const;

  std::string Text() const;
  const engine::Json& Source() const { return source_; }

  Snap& Snapping() { return snap_; }
  const Snap& Snapping() const { return snap_; }

  // Every thing in the level, the cannon first.
  std::vector<Item> Items() const;
  bool Has(const Item& item) const;
  engine::Vector3 PositionOf(const Item& item) const;
  float YawOf(const Item& item) const;
  // A building's seed (0 for anything else).
  int SeedOf(const Item& item) const;

  // The operations; each is one step of undo. Throws engine::Error for an item that is not there.
  Item Place(const PaletteItem& what, engine::Vector3 at);
  void Move(const Item& item, engine::Vector3 to);
  void Turn(const Item& item, float yawDegrees);  // to this yaw (snapped)
  void Delete(const Item& item);
  void Reroll(const Item& item);  // a building gets a new seed: other pieces, the same shape
  void SetShots(int shots);
  void SetPar(int par);           // 0 takes the par away (the shot budget is the par then)
  void SetComment(const std::string& comment);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();

 private:
  explicit EditedLevel(engine::Json source);
  engine::Json& ItemJson(const Item& item);
  const engine::Json& ItemJson(const Item& item) const;
  void Changing();  // keeps the state before a change for undo

  engine::Json source_;
  std::vector<engine::Json> undo_, redo_;
  Snap snap_;
};

// The line in a JSON text at which the member or element named by `path` ("buildings[1]: 'kind'",
// "ground: hills[0]: 'height'", "'targets'") stands, or of the nearest part of the path that is
// there; 0 when `path` does not start with a path.
int LineOfPath(const std::string& text, const std::string& path);

}  // namespace editor
