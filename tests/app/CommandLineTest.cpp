// The salvo program's command line, run as a player would: wrong values get one clear line on
// standard error and a non-zero exit code; the save commands honour --data-dir and --editor.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
  // Stays -1 when the pipe cannot be opened, and is -1 too when the program ends by a signal, so
  // neither case can pass for a normal exit.
  int code = -1;
  std::string out;  // standard output and error together
};

// The shell parses the whole command, so callers quote paths themselves. The SDL variables let the
// program run with no display or sound device, and 2>&1 sends errors into the same pipe, which is
// what lets a test compare everything printed.
Result Salvo(const std::string& args) {
  const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + SALVO_EXE + " " +
                              args + " 2>&1";
  Result r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  // pclose gives a wait status, not an exit code; WEXITSTATUS is meaningful only after WIFEXITED.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Single quotes make the shell take the path as one literal word. The path itself must hold no
// single quote.
std::string Quoted(const std::filesystem::path& p) {
  std::string q(1, '\'');
  q.append(p.string());
  q.push_back('\'');
  return q;
}

TEST(CommandLine, WrongValuesGetOneClearLineAndAFailingExitCode) {
  testing_support::TempDir temp;
  const auto file = temp.Path() / "a-file";
  std::ofstream(file) << "x";
  // The target is never created, so the link exists while what it points to does not; the message
  // must name both ends.
  std::filesystem::create_symlink(temp.Path() / "gone", temp.Path() / "dangling");
  struct Case {
    std::string args;
    std::string line;
  } cases[] = {
      {"--data-dir '' --headless --frames 1", "salvo: error: --data-dir: an empty path names no directory\n"},
      {"--frame-time nan --headless --frames 1", "salvo: error: --frame-time: nan is not a positive finite number\n"},
      {"--frame-time inf --headless --frames 1", "salvo: error: --frame-time: inf is not a positive finite number\n"},
      {"--frames -1 --headless", "salvo: error: --frames: -1 is too small (the least is 0)\n"},
      {"--width 0 --headless", "salvo: error: --width: 0 is too small (the least is 1)\n"},
      {"--headless --frames 1 --data-dir " + Quoted(temp.Path() / "d") + " --screenshot " +
           Quoted(temp.Path() / "no/such/folder/shot.png"),
       "salvo: error: --screenshot: the folder '" + (temp.Path() / "no/such/folder").string() + "' does not exist\n"},
      {"save reset --data-dir " + Quoted(file),
       "salvo: error: the data directory '" + file.string() + "' is not a directory\n"},
      {"--headless --frames 1 --data-dir " + Quoted(temp.Path() / "dangling"),
       "salvo: error: the data directory '" + (temp.Path() / "dangling").string() + "' is a link to '" +
           (temp.Path() / "gone").string() + "', which does not exist\n"},
  };
  // The whole output is compared, so a second error line or a stray log line fails the case as
  // well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Salvo(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, c.line);
  }
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "no")) << "no folder is made for the screenshot";
  // The refused "save reset" must leave the file that was named as its data directory in place.
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(CommandLine, SaveShowReadsTheEditorsPlainSaveWithEditor) {
  testing_support::TempDir temp;
  std::filesystem::create_directories(temp.Path() / "Prog");
  const std::string record = R"({"LevelProgress":{"LevelIndex":4,"LevelNumberView":6}})";
  std::ofstream(temp.Path() / "Prog" / "SData.json") << record;
  const Result editor = Salvo("save show --editor --data-dir " + Quoted(temp.Path()));
  EXPECT_EQ(editor.code, 0) << editor.out;
  // Finding the record straight after the label and before a newline shows that it is printed
  // unchanged.
  EXPECT_NE(editor.out.find("(plain)\n" + record + "\n"), std::string::npos) << editor.out;
  EXPECT_EQ(editor.out.find("does not read"), std::string::npos) << editor.out;
  // Without --editor the release rules apply: the same file reads as scrambled garbage.
  const Result release = Salvo("save show --data-dir " + Quoted(temp.Path()));
  EXPECT_NE(release.out.find("(scrambled)"), std::string::npos) << release.out;

  // "fresh" does not exist, and having nothing to delete still counts as success: exit code 0 and
  // one line naming the folder that was looked in.
  const Result none = Salvo("save reset --data-dir " + Quoted(temp.Path() / "fresh"));
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "no saves to delete in " + (temp.Path() / "fresh" / "Prog").string() + "\n");
}

}  // namespace
