#pragma once
// Files that are replaced in one step and never left half written: the save, the preferences and
// input recordings are written through this. And reading a file with a bound on its size, for
// outside input that must not fill the memory.

#include "engine/core/Error.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A failed step of a durable write: the step ("write", "flush", "replace", "flush directory"),
// the file and the system's reason.
class FileWriteError : public Error {
 public:
  FileWriteError(std::string step, std::string path, std::string reason)
      : Error("cannot " + step + " '" + path + "': " + reason),
        step_(std::move(step)),
        path_(std::move(path)),
        reason_(std::move(reason)) {}
  const std::string& Step() const { return step_; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string step_, path_, reason_;
};

// A new content for `path`, written piece by piece into a temporary file beside it and put in
// place by Commit(): the temporary file is flushed to disk, renamed over `path`, and the
// directory is flushed too, so a crash or power loss at any point leaves the old file or the new
// one. Until then `path` is untouched. Every failure throws FileWriteError and removes the
// temporary file. Destroyed without Commit(), the temporary file goes too unless KeepPartial().
class DurableFile {
 public:
  // The temporary file is `path`.tmp.XXXXXX, a new name made exclusively (no link planted at any
  // name is followed or reused).
  explicit DurableFile(std::filesystem::path path);
  // The temporary file is `temporary` (beside `path`), made anew: an old file or link of that
  // name is removed first.
  DurableFile(std::filesystem::path path, std::filesystem::path temporary);
  ~DurableFile();
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Written to the temporary file at once (the system keeps it if the process is killed).
  void Append(std::string_view bytes);
  void Commit();
  // A temporary file not committed stays where it is (what a killed or failed run had written).
  void KeepPartial(bool keep) { keepPartial_ = keep; }
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& TemporaryPath() const { return temporary_; }
  bool Committed() const { return fd_ < 0 && committed_; }

 private:
  [[noreturn]] void Fail(const char* step, int err);
  std::filesystem::path path_, temporary_;
  int fd_ = -1;
  bool committed_ = false;
  bool keepPartial_ = false;
};

// Replaces `path` by `bytes` in one step (a DurableFile). Throws FileWriteError.
void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes);

// The whole content of `path`, read up to `limit` bytes. Throws engine::Error naming the file
// when it cannot be read, is a directory, or holds more than `limit` bytes (a device that never
// ends, such as /dev/zero, too).
std::string ReadFileBounded(const std::filesystem::path& path, std::size_t limit);

}  // namespace engine
