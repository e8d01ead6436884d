#pragma once
// A file-system failure of the save store: which path, and why.

#include "engine/core/Error.h"

#include <string>

namespace Plinth::GameSaver {

class SaveFileError : public engine::Error {
 public:
  SaveFileError(const std::string& action, std::string path, std::string reason)
      : engine::Error("cannot " + action + " '" + path + "': " + reason),
        path_(std::move(path)),
        reason_(std::move(reason)) {}
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

}  // namespace Plinth::GameSaver
