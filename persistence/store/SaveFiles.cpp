#include "persistence/store/SaveFiles.h"

#include "engine/core/DurableFile.h"
#include "engine/platform/FileSync.h"
#include "persistence/store/SaveFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace Plinth::GameSaver {
namespace {

std::string Reason(int err) { return std::strerror(err); }

// Closes a descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void SaveFiles::CreateDirectories(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) throw SaveFileError("create directory", directory.string(), ec.message());
  // A link to a directory passes, because is_directory follows links.
  if (!std::filesystem::is_directory(directory, ec))
    throw SaveFileError("create directory", directory.string(), "a file of that name is in the way");
}

std::optional<std::string> SaveFiles::ReadAll(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    // Only a missing file or parent directory counts as "no save". Other errors, such as denied
    // access, throw, so that an existing save is not mistaken for an absent one.
    if (errno == ENOENT) return std::nullopt;
    throw SaveFileError("read", path.string(), Reason(errno));
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) throw SaveFileError("read", path.string(), Reason(errno));
  // Opening a directory read-only succeeds, so it has to be ruled out here.
  if (S_ISDIR(st.st_mode)) throw SaveFileError("read", path.string(), Reason(EISDIR));
  std::string out;
  // The size is only a hint for the allocation; the loop reads until the end of the file. A
  // 40000-byte file typically arrives as 16384, 16384 and 7232 bytes, then 0.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw SaveFileError("read", path.string(), Reason(errno));
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp.";
constexpr std::size_t kTemporaryUnique = 6;  // mkostemp's XXXXXX

// "SData.json.tmp.Ab3xY9" for "SData.json"; also the fixed "SData.json.tmp" of earlier versions.
bool IsTemporaryName(const std::string& name, const std::string& of) {
  if (name == of + ".tmp") return true;
  const std::string head = of + std::string(kTemporaryMark);
  if (name.size() != head.size() + kTemporaryUnique || name.compare(0, head.size(), head) != 0) return false;
  // "SData.json.tmp.old-01" has the right length but fails on '-', so it is not taken for a
  // leftover.
  for (std::size_t i = head.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::filesystem::path> SaveFiles::TemporariesOf(const std::filesystem::path& path) {
  std::filesystem::path directory = path.parent_path();
  if (directory.empty()) directory = ".";
  const std::string of = path.filename().string();
  return TemporariesIn(directory, [&](const std::string& target) { return target == of; });
}

std::vector<std::filesystem::path> SaveFiles::TemporariesIn(const std::filesystem::path& directory,
                                                            const std::function<bool(const std::string&)>& isTarget) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) return out;  // no directory: nothing left over
  for (const auto& entry : it) {
    // Only regular files of our own naming: a link or a directory of that name is left alone.
    const std::string name = entry.path().filename().string();
    std::string target;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) target = name.substr(0, name.size() - 4);
    const std::size_t mark = name.size() >= kTemporaryMark.size() + kTemporaryUnique
                                 ? name.size() - kTemporaryMark.size() - kTemporaryUnique
                                 : std::string::npos;
    if (target.empty() && mark != std::string::npos && mark > 0) target = name.substr(0, mark);
    if (target.empty() || !isTarget(target) || !IsTemporaryName(name, target)) continue;
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
    out.push_back(entry.path());
  }
  return out;
}

std::size_t SaveFiles::RemoveTemporariesOf(const std::filesystem::path& path) {
  std::size_t removed = 0;
  // The list is complete before the first unlink, so the directory does not change while it is
  // being read.
  for (const auto& tmp : TemporariesOf(path))
    if (::unlink(tmp.c_str()) == 0) ++removed;
  return removed;
}

void SaveFiles::WriteAtomically(const std::filesystem::path& path, std::string_view bytes) {
  try {
    engine::WriteFileDurably(path, bytes);
  } catch (const engine::FileWriteError& e) {
    throw SaveFileError(e.Step(), e.Path(), e.Reason());
  }
  engine::PersistentFilesChanged();
}

void SaveFiles::DeleteFilesIn(const std::filesystem::path& directory) {
  std::error_code ec;
  if (!std::filesystem::exists(directory, ec)) {
    if (ec) throw SaveFileError("read directory", directory.string(), ec.message());
    return;
  }
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) throw SaveFileError("read directory", directory.string(), ec.message());
  // Paths are collected first so that nothing is deleted during the iteration.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : it)
    if (!entry.is_directory(ec)) files.push_back(entry.path());
  // remove returns false without an error when the file is already gone, which is not a failure.
  for (const auto& file : files)
    if (!std::filesystem::remove(file, ec) && ec) throw SaveFileError("delete", file.string(), ec.message());
  engine::PersistentFilesChanged();
}

}  // namespace Plinth::GameSaver
