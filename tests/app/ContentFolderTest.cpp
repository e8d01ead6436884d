// The program finds its content beside itself or in the installed data folder, wherever it is
// started from, and --content overrides both.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command, std::string& out) {
  FILE* p = popen(("cd / && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  out.clear();
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ContentFolder, FoundBesideTheProgramInTheDataFolderOrWhereToldAndNeverByTheSourcePath) {
  testing_support::TempDir temp;
  const fs::path content = testing_support::SourceDir() / "content";
  // An installed layout: PREFIX/bin/salvo and PREFIX/share/salvo/content.
  fs::create_directories(temp.Path() / "bin");
  fs::create_directories(temp.Path() / "share/salvo");
  fs::copy_file(SALVO_EXE, temp.Path() / "bin/salvo");
  fs::create_directory_symlink(content, temp.Path() / "share/salvo/content");
  const std::string exe = (temp.Path() / "bin/salvo").string();
  const std::string data = " --data-dir " + (temp.Path() / "data").string();
  std::string out;
  EXPECT_EQ(Shell(exe + " --headless --frames 2" + data, out), 0) << out;
  EXPECT_NE(out.find("ran 2 frames"), std::string::npos) << out;

  // Without it the program says where it looked, though the source folder is still there.
  fs::remove(temp.Path() / "share/salvo/content");
  EXPECT_EQ(Shell(exe + " --headless --frames 2" + data, out), 1);
  EXPECT_NE(out.find("no content folder: looked in '" + (temp.Path() / "bin/content").string()), std::string::npos)
      << out;
  EXPECT_NE(out.find("--content DIR"), std::string::npos);

  // --content names it; a folder without build.json is refused.
  EXPECT_EQ(Shell(exe + " --headless --frames 2 --content " + content.string() + data, out), 0) << out;
  EXPECT_EQ(Shell(exe + " --headless --frames 2 --content " + temp.Path().string() + data, out), 1);
  EXPECT_NE(out.find("is not a content folder (it has no build.json)"), std::string::npos) << out;

  // Beside the program wins over the data folder.
  fs::create_directory_symlink(content, temp.Path() / "bin/content");
  EXPECT_EQ(Shell(exe + " --headless --frames 2" + data, out), 0) << out;
}

}  // namespace
