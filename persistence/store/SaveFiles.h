#pragma once
// The store's file operations. Every failure throws SaveFileError with the path and the
// reason; none is swallowed.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plinth::GameSaver {

class SaveFiles {
 public:
  // Creates the directory and its missing parents; an existing directory is fine.
  static void CreateDirectories(const std::filesystem::path& directory);
  // The whole content, or nothing when no file is there.
  static std::optional<std::string> ReadAll(const std::filesystem::path& path);
  // Replaces the file in one step: the bytes go to a new temporary file of a unique name next
  // to it (created exclusively, so no link planted there is followed), which is flushed to disk
  // and renamed over the old file, and the directory entry is flushed too.
  // A failure at any point leaves the previous file as it was and removes the temporary one.
  static void WriteAtomically(const std::filesystem::path& path, std::string_view bytes);
  // Deletes every file directly in the directory (sub-directories stay); a missing
  // directory is no error.
  static void DeleteFilesIn(const std::filesystem::path& directory);
  // Temporary files that writes of `path` left behind (a write goes through a new file named
  // `path`.tmp.XXXXXX; a process killed mid-write leaves it): regular files of that naming only.
  static std::vector<std::filesystem::path> TemporariesOf(const std::filesystem::path& path);
  // The same for every file name of `directory` that `isTarget` accepts.
  static std::vector<std::filesystem::path> TemporariesIn(const std::filesystem::path& directory,
                                                          const std::function<bool(const std::string&)>& isTarget);
  // Deletes those; returns how many went.
  static std::size_t RemoveTemporariesOf(const std::filesystem::path& path);
};

}  // namespace Plinth::GameSaver
