/*
 * Finds the folder that holds build.json, the one sign of a content folder used here. A given
 * folder is accepted or refused by itself, with no fall back to the others; otherwise the
 * program's own place yields two candidates, tried in order.
 */
#include "ContentFolder.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <vector>

namespace {

bool IsContent(const std::filesystem::path& dir) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no content instead of throwing.
  return std::filesystem::is_regular_file(dir / "build.json", ec);
}

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "salvo", ec);
  return exe.parent_path();
}

}  // namespace

std::filesystem::path FindContentFolder(const std::string& given, const char* argv0) {
  if (!given.empty()) {
    if (!IsContent(given))
      throw engine::Error(fmt::format("--content: '{}' is not a content folder (it has no build.json)", given));
    return std::filesystem::absolute(given);
  }
  const std::filesystem::path exe = ProgramFolder(argv0);
  // For /opt/bin/salvo these are /opt/bin/content, then /opt/share/salvo/content.
  const std::vector<std::filesystem::path> tries = {exe / "content", exe.parent_path() / "share" / "salvo" / "content"};
  for (const auto& dir : tries)
    if (IsContent(dir)) return dir.lexically_normal();
  throw engine::Error(fmt::format("no content folder: looked in '{}' and '{}'; give one with --content DIR",
                                  tries[0].lexically_normal().string(), tries[1].lexically_normal().string()));
}
