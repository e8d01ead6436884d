#pragma once
// The `salvo save` commands: look at the save file as the game reads it, or delete the saves.

#include <iosfwd>

class SaveTool {
 public:
  // Prints the save file's path and its text unscrambled with the key in effect, without
  // creating or changing anything. Returns the exit code (0, or 1 when there is no file).
  static int Show(std::ostream& out);
  // Deletes every file of the save directory; the next start writes a fresh record.
  static int Reset(std::ostream& out);
};
