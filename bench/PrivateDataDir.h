#pragma once
// A data directory of this run's own for a benchmark that opens the game's scenes: the save
// record and preferences they read and write go there, never into the player's data directory.
// Removed again when the benchmark ends.

#include "engine/assets/Application.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace bench_support {

class PrivateDataDir {
 public:
  explicit PrivateDataDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    engine::Application::SetPersistentDataPath(path_);
  }
  ~PrivateDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PrivateDataDir(const PrivateDataDir&) = delete;
  PrivateDataDir& operator=(const PrivateDataDir&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace bench_support
