#pragma once
// Shared test helpers: a fresh engine with a fixed frame time and a temporary directory.

#include "engine/core/Engine.h"
#include "engine/core/HandlerError.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A small memory file system (64 KiB unless told) mounted at `dir` while the object lives, where
// the machine allows it (root); for tests of a full disk.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& dir, const std::string& size = "64k");
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  // Fills what is left with one file.
  void Fill() const;

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string why_;
};

// Repository root (for content files).
std::filesystem::path SourceDir();

// The message of the error `run` throws, or "no error" when it throws none.
inline std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// While it lives, an exception caught in any handler (logged by the engine, the frame goes
// on) fails the running test. EngineTest holds one; a test of its own engine can too.
class FailOnHandlerErrors {
 public:
  FailOnHandlerErrors();
  ~FailOnHandlerErrors();
  FailOnHandlerErrors(const FailOnHandlerErrors&) = delete;
  FailOnHandlerErrors& operator=(const FailOnHandlerErrors&) = delete;

 private:
  engine::HandlerErrorHook previous_;
};

// For a test that makes handlers fail on purpose: collects the handler errors instead of
// failing, while it lives.
class ExpectHandlerErrors {
 public:
  ExpectHandlerErrors();
  ~ExpectHandlerErrors();
  ExpectHandlerErrors(const ExpectHandlerErrors&) = delete;
  ExpectHandlerErrors& operator=(const ExpectHandlerErrors&) = delete;
  const std::vector<std::string>& Messages() const { return *messages_; }

 private:
  std::shared_ptr<std::vector<std::string>> messages_ = std::make_shared<std::vector<std::string>>();
  engine::HandlerErrorHook previous_;
};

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

  FailOnHandlerErrors failOnHandlerErrors;
  TempDir temp;
  std::unique_ptr<engine::Engine> engine;
  engine::Scene* scene = nullptr;
};

}  // namespace testing_support
