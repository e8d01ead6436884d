#include "engine/core/DurableFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string Reason(int err) { return std::strerror(err); }

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
  std::filesystem::path directory = path.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

}  // namespace

DurableFile::DurableFile(std::filesystem::path path) : path_(std::move(path)) {
  std::string name = path_.string() + ".tmp.XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw FileWriteError("write", path_.string(), Reason(errno));
  temporary_ = name;
  if (::fchmod(fd_, 0644) != 0) Fail("write", errno);
}

DurableFile::DurableFile(std::filesystem::path path, std::filesystem::path temporary)
    : path_(std::move(path)), temporary_(std::move(temporary)) {
  struct stat st {};
  if (::lstat(temporary_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(temporary_.c_str());
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int err = errno;
    temporary_.clear();
    throw FileWriteError("write", path_.string(), Reason(err));
  }
}

DurableFile::~DurableFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !keepPartial_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void DurableFile::Fail(const char* step, int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  throw FileWriteError(step, path_.string(), Reason(err));
}

void DurableFile::Append(std::string_view bytes) {
  if (fd_ < 0) throw FileWriteError("write", path_.string(), "the file is closed");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

void DurableFile::Commit() {
  if (fd_ < 0) throw FileWriteError("write", path_.string(), "the file is closed");
  // Data and size reach the disk before the rename makes them the file.
  if (::fdatasync(fd_) != 0) Fail("flush", errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("write", errno);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) Fail("replace", errno);
  committed_ = true;
  const std::filesystem::path directory = DirectoryOf(path_);
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw FileWriteError("open directory", directory.string(), Reason(errno));
  const int synced = ::fsync(dir);
  const int err = errno;
  ::close(dir);
  if (synced != 0) throw FileWriteError("flush directory", directory.string(), Reason(err));
}

void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes) {
  DurableFile file(path);
  file.Append(bytes);
  file.Commit();
}

std::string ReadFileBounded(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error(fmt::format("Cannot read {}: {}", path.string(), Reason(errno)));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Error(fmt::format("Cannot read {}: {}", path.string(), Reason(errno)));
  if (S_ISDIR(st.st_mode)) throw Error(fmt::format("Cannot read {}: it is a directory", path.string()));
  auto tooBig = [&] {
    return Error(fmt::format("{} is too big: more than {} bytes", path.string(), limit));
  };
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit) throw tooBig();
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Error(fmt::format("Cannot read {}: {}", path.string(), Reason(errno)));
    }
    if (got == 0) break;
    if (out.size() + static_cast<std::size_t>(got) > limit) throw tooBig();
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

}  // namespace engine
