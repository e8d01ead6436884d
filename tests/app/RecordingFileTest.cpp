// The --record file as a player's run writes it: replaced whole or not at all, and what a killed
// run had recorded kept beside it.

#include "SalvoProgram.h"
#include "engine/ui/InputScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using app_test::Quoted;
using app_test::ReadFile;
using app_test::Salvo;
namespace fs = std::filesystem;

TEST(RecordingFile, AFullDiskKeepsTheOldRecordingWithOneErrorLine) {
  testing_support::TempDir temp;
  const fs::path disk = temp.Path() / "disk";
  testing_support::SmallDisk small(disk, "128k");
  if (!small.Mounted()) GTEST_SKIP() << "needs to mount a small tmpfs (" << small.Why() << ")";
  const std::string data = " --data-dir " + Quoted(temp.Path() / "data");
  const fs::path file = disk / "run.input";
  const auto made = Salvo("--headless --frames 300 --record " + Quoted(file) + data);
  ASSERT_EQ(made.code, 0) << made.out;
  const std::string old = ReadFile(file);
  ASSERT_NE(old.find("300 frametime"), std::string::npos);

  // Full from the start, and full in the middle of the run (8 KiB left: the disk fills as it goes).
  small.Fill();
  for (bool someRoom : {false, true}) {
    SCOPED_TRACE(someRoom ? "full midway" : "full");
    if (someRoom) fs::resize_file(disk / "filler", fs::file_size(disk / "filler") - 8192);
    const auto r = Salvo("--headless --frames 5000 --record " + Quoted(file) + data);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "salvo: error: --record: the recording was not written (cannot write '" + file.string() +
                         "': No space left on device); " + file.string() + " is kept as it was\n");
    EXPECT_TRUE(ReadFile(file) == old) << "the old recording, whole";
  }
  for (const auto& e : fs::directory_iterator(disk))
    EXPECT_TRUE(e.path() == file || e.path().filename() == "filler") << e.path() << " left behind";
}

TEST(RecordingFile, AKilledRunLeavesWhatItRecordedBesideTheOldRecording) {
  testing_support::TempDir temp;
  const fs::path file = temp.Path() / "run.input", partial = temp.Path() / "run.input.partial";
  std::ofstream(file) << "# an older recording\n5 press 0 10 10\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string data = (temp.Path() / "data").string();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execl(SALVO_EXE, SALVO_EXE, "--headless", "--frames", "100000000", "--data-dir", data.c_str(), "--record",
            file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The run writes what it recorded at least once a second; kill it once there is some.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  auto size = [&] { return fs::exists(partial, ec) ? fs::file_size(partial, ec) : 0; };
  while (std::chrono::steady_clock::now() < deadline && size() < 2000)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);

  EXPECT_EQ(ReadFile(file), "# an older recording\n5 press 0 10 10\n") << "the old recording is untouched";
  const std::string text = ReadFile(partial);
  ASSERT_GE(text.size(), 2000u);
  // Whole lines up to the last one written: it reads as a recording and replays.
  const std::string lines = text.substr(0, text.rfind('\n') + 1);
  const engine::InputScript script = engine::InputScript::Parse(lines, partial.string());
  EXPECT_GT(script.LastFrame(), 50u);
  EXPECT_EQ(script.frameTimes.size(), script.LastFrame());
  // A kill can land inside a write and cut the last line short; the lines before it replay.
  const fs::path whole = temp.Path() / "whole.input";
  std::ofstream(whole) << lines;
  const auto replay = Salvo("--headless --frames 20 --replay " + Quoted(whole) + " --data-dir " +
                            Quoted(temp.Path() / "data"));
  EXPECT_EQ(replay.code, 0) << replay.out;
}

}  // namespace
