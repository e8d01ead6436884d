#include "persistence/store/SaveFiles.h"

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
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

void FlushDirectory(const std::filesystem::path& directory) {
  Descriptor dir{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) throw SaveFileError("open directory", directory.string(), Reason(errno));
  if (::fsync(dir.fd) != 0) throw SaveFileError("flush directory", directory.string(), Reason(errno));
}

}  // namespace

void SaveFiles::CreateDirectories(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) throw SaveFileError("create directory", directory.string(), ec.message());
  if (!std::filesystem::is_directory(directory, ec))
    throw SaveFileError("create directory", directory.string(), "a file of that name is in the way");
}

std::optional<std::string> SaveFiles::ReadAll(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw SaveFileError("read", path.string(), Reason(errno));
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) throw SaveFileError("read", path.string(), Reason(errno));
  if (S_ISDIR(st.st_mode)) throw SaveFileError("read", path.string(), Reason(EISDIR));
  std::string out;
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

std::filesystem::path SaveFiles::TemporaryPathFor(const std::filesystem::path& path) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  return tmp;
}

void SaveFiles::WriteAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path tmp = TemporaryPathFor(path);
  Descriptor file{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (file.fd < 0) throw SaveFileError("write", tmp.string(), Reason(errno));
  auto fail = [&](const char* action, int err) {
    ::close(file.Release());
    ::unlink(tmp.c_str());
    throw SaveFileError(action, path.string(), Reason(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail("write", errno);
    }
    done += static_cast<std::size_t>(put);
  }
  // Data and size reach the disk before the rename makes them the save.
  if (::fdatasync(file.fd) != 0) fail("flush", errno);
  if (::close(file.Release()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw SaveFileError("write", path.string(), Reason(err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw SaveFileError("replace", path.string(), Reason(err));
  }
  std::filesystem::path directory = path.parent_path();
  if (directory.empty()) directory = ".";
  FlushDirectory(directory);
}

void SaveFiles::DeleteFilesIn(const std::filesystem::path& directory) {
  std::error_code ec;
  if (!std::filesystem::exists(directory, ec)) {
    if (ec) throw SaveFileError("read directory", directory.string(), ec.message());
    return;
  }
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) throw SaveFileError("read directory", directory.string(), ec.message());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : it)
    if (!entry.is_directory(ec)) files.push_back(entry.path());
  for (const auto& file : files)
    if (!std::filesystem::remove(file, ec) && ec) throw SaveFileError("delete", file.string(), ec.message());
}

}  // namespace Plinth::GameSaver
