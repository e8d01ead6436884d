#pragma once
// The salvo program run as a player would, for the tests of its command line: headless drivers,
// standard output and error together, the exit code.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace app_test {

struct Result {
  int code = -1;
  std::string out;  // standard output and error together
};

// `env` is put in front of the command (e.g. "XDG_DATA_HOME=/tmp/x"). A run that does not end
// within two minutes is stopped (exit code 124), so a hang fails the test instead of holding it.
inline Result Salvo(const std::string& args, const std::string& env = "") {
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " timeout -k 5 120 " +
                              SALVO_EXE + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string Quoted(const std::filesystem::path& p) {
  std::string q(1, '\'');
  q.append(p.string());
  q.push_back('\'');
  return q;
}

// The whole file (empty when there is none).
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace app_test
