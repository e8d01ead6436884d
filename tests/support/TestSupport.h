#pragma once
// Shared test helpers: a fresh engine with a fixed frame time and a temporary directory.

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Repository root (for content files).
std::filesystem::path SourceDir();

// A test with an engine (fixed 1/60 s frames), an open scene named "Test" and a temp directory
// that is also the persistent data directory.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;
  engine::SceneObject& Make(const std::string& name, engine::Transform* parent = nullptr) {
    return scene->CreateObject(name, parent);
  }
  void Frames(int n) { engine->RunFrames(n); }

  TempDir temp;
  std::unique_ptr<engine::Engine> engine;
  engine::Scene* scene = nullptr;
};

}  // namespace testing_support
