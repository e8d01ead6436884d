#include "tests/support/TestSupport.h"

#include "engine/assets/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include <sys/mount.h>

namespace testing_support {

TempDir::TempDir() {
  const auto base = std::filesystem::temp_directory_path();
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("salvo-test-" + std::to_string(rd()) + "-" + std::to_string(i));
    // False means the name is already taken, so the next number is drawn.
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

SmallDisk::SmallDisk(const std::filesystem::path& dir, const std::string& size) : dir_(dir) {
  std::filesystem::create_directories(dir);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size + ",mode=0755").c_str()) == 0)
    mounted_ = true;
  else
    why_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const {
  std::FILE* f = std::fopen((dir_ / "filler").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string block(4096, 'f');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
  }
  // The last bytes a block did not hold.
  while (std::fputc('f', f) != EOF && std::fflush(f) == 0) {
  }
  std::fclose(f);
}

std::filesystem::path SourceDir() {
#ifdef SALVO_SOURCE_DIR
  return SALVO_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

FailOnHandlerErrors::FailOnHandlerErrors()
    : previous_(engine::SetHandlerErrorHook([](const std::string& message) {
        ADD_FAILURE() << "A handler failed (caught and logged by the engine): " << message;
      })) {}
FailOnHandlerErrors::~FailOnHandlerErrors() { engine::SetHandlerErrorHook(std::move(previous_)); }

ExpectHandlerErrors::ExpectHandlerErrors()
    : previous_(engine::SetHandlerErrorHook([m = messages_](const std::string& message) { m->push_back(message); })) {}
ExpectHandlerErrors::~ExpectHandlerErrors() { engine::SetHandlerErrorHook(std::move(previous_)); }

EngineTest::EngineTest() : engine(std::make_unique<engine::Engine>()) {
  // Preferences and saves go to this test's own directory.
  engine::Application::SetPersistentDataPath(temp.Path());
  engine->UseFixedFrameTime(1.0f / 60.0f);
  scene = &engine->CreateScene("Test");
}

// The engine goes while temp and failOnHandlerErrors still live.
EngineTest::~EngineTest() { engine.reset(); }

}  // namespace testing_support
