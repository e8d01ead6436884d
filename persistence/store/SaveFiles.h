#pragma once
// The store's file operations. Every failure throws SaveFileError with the path and the
// reason; none is swallowed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Plinth::GameSaver {

class SaveFiles {
 public:
  // Creates the directory and its missing parents; an existing directory is fine.
  static void CreateDirectories(const std::filesystem::path& directory);
  // The whole content, or nothing when no file is there.
  static std::optional<std::string> ReadAll(const std::filesystem::path& path);
  // Replaces the file in one step: the bytes go to a temporary file next to it, which is
  // flushed to disk and renamed over the old file, and the directory entry is flushed too.
  // A failure at any point leaves the previous file as it was and removes the temporary one.
  static void WriteAtomically(const std::filesystem::path& path, std::string_view bytes);
  // Deletes every file directly in the directory (sub-directories stay); a missing
  // directory is no error.
  static void DeleteFilesIn(const std::filesystem::path& directory);
  // The temporary file a write of `path` goes through.
  static std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);
};

}  // namespace Plinth::GameSaver
