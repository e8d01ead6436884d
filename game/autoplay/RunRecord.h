#pragma once
// What a recorded run started from and how it ended, kept in the recording's run section
// (`run KEY VALUE` lines; see engine/ui/InputScript.h):
//
//   run version 0.1                      the program that recorded it
//   run level Level3                     the scene the run opened
//   run seed 12345                       the run's random seed
//   run settings {"LargerText":0,...}    the player's settings that change what is simulated
//   run save {"Tutorial":...}            the save record as the run read it, as JSON
//   run start-hash 295da3d3fb394dba      the state hash once the scene had loaded
//   ... the frames ...
//   run end-frame 600                    the frames the run ran
//   run end-hash 9c1f0e4a2b7d3e11        the state hash after them
//   run stars 3                          (a level's win kept in the game) the stars it earned
//   run date 2027-01-02 15:20 UTC        (likewise) when it was won
//   run check 0123456789abcdef           (written by the engine) a hash of every byte before it
//
// A replay plays in a data directory of its own holding the recorded save record and settings,
// so the player's save is never read or written by it and the run starts as it started.

#include "engine/ui/InputScript.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

struct RunRecord {
  std::string version;
  std::string level;
  unsigned seed = 0;
  std::string settings;  // JSON object: every comfort setting, 0 or 1
  std::string save;      // JSON object: the save record
  std::string startHash;
  std::uint64_t endFrame = 0;  // 0 with endHash empty: the recording has no end (cut short)
  std::string endHash;
  int stars = 0;     // 1 to 3 for a won level's run the game kept; 0: not said
  std::string date;  // when that run was won, as the replays window shows it; empty: not said

  bool operator==(const RunRecord&) const = default;

  static std::string ProgramVersion();

  // The run about to open `level` with `seed`: the save record and the settings in effect now.
  // The start hash is filled in once the scene has loaded.
  static RunRecord Starting(const std::string& level, unsigned seed);
  engine::InputScript::RunLines StartLines() const;
  engine::InputScript::RunLines EndLines() const;

  // The run section of a recording: nothing for a recording without one (made before runs were
  // recorded with it). A section that is not whole or cannot be read throws engine::Error
  // naming `source`.
  static std::optional<RunRecord> Of(const engine::InputScript& script, const std::string& source);

  // Puts the recorded save record and settings in effect, written into the data directory in
  // effect, which must be the replay's own.
  void Install() const;
};
