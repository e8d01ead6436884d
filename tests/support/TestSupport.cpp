/*
 * Gives a test its own directory, engine and scene, and sends errors from handlers to the test.
 * Both hook guards install a hook in the constructor and put back the one they replaced in the
 * destructor, so nested guards must end in reverse order.
 */
#include "tests/support/TestSupport.h"

#include "engine/assets/Application.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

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
