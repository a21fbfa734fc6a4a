#include "engine/prefs/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A preferences file is a few kilobytes; anything this large is not one of ours.
constexpr off_t kMaxReadSize = 64 * 1024 * 1024;

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

Status failure(std::string_view what, const fs::path& path, int error) {
  return Status::error(std::string(what) + " " + path.string() + ": " + errnoText(error));
}

class Fd {
 public:
  explicit Fd(int fd) : mFd(fd) {}
  ~Fd() {
    if (mFd >= 0) ::close(mFd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return mFd; }
  bool valid() const { return mFd >= 0; }
  // Closing reports the last write errors on some file systems, so its result counts.
  int close() {
    const int rc = ::close(mFd);
    mFd = -1;
    return rc;
  }

 private:
  int mFd;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

fs::path folderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A rename is only durable once the folder entry that names the file has reached the disk.
Status syncFolder(const fs::path& folder) {
  Fd dir(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!dir.valid()) return failure("cannot open the folder", folder, errno);
  if (::fsync(dir.get()) != 0) return failure("cannot sync the folder", folder, errno);
  return Status::ok();
}

Status writeAll(int fd, std::string_view contents, const fs::path& path) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("cannot write", path, errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return Status::ok();
}

Status writeAndSync(const fs::path& temp, std::string_view contents) {
  Fd fd(openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  if (!fd.valid()) return failure("cannot create", temp, errno);
  // Only the player may read what we keep (also when an old temp file was left with other rights).
  if (::fchmod(fd.get(), 0600) != 0) return failure("cannot restrict", temp, errno);
  if (Status s = writeAll(fd.get(), contents, temp); !s) return s;
  if (::fsync(fd.get()) != 0) return failure("cannot sync", temp, errno);
  if (fd.close() != 0) return failure("cannot close", temp, errno);
  return Status::ok();
}

// 0 on success, otherwise the errno; EEXIST when `to` is taken. Falls back to link and unlink on
// file systems that do not know RENAME_NOREPLACE.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__EMSCRIPTEN__)
  // The browser's file system lives in this one page and has no renameat2: nothing else can take
  // `to` between the look and the rename.
  if (::access(to.c_str(), F_OK) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
#endif
}

}  // namespace

Result<std::optional<std::string>> DurableFile::read(const fs::path& file) {
  Fd fd(openRetrying(file.c_str(), O_RDONLY));
  if (!fd.valid()) {
    // ENOTDIR: a regular file stands where a folder of the path should be, so no file is there.
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
    return failure("cannot open", file, errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure("cannot inspect", file, errno);
  if (!S_ISREG(info.st_mode)) return Status::error(file.string() + " is not a regular file");
  if (info.st_size > kMaxReadSize) return Status::error(file.string() + " is too large to be ours");
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("cannot read", file, errno);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<off_t>(text.size()) > kMaxReadSize) {
      return Status::error(file.string() + " is too large to be ours");
    }
  }
  return std::optional<std::string>(std::move(text));
}

Status DurableFile::replace(const fs::path& file, std::string_view contents) {
  fs::path temp = file;
  temp += ".tmp";
  if (Status s = writeAndSync(temp, contents); !s) {
    ::unlink(temp.c_str());
    return s;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return failure("cannot rename the new file over", file, error);
  }
  return syncFolder(folderOf(file));
}

Result<fs::path> DurableFile::setAside(const fs::path& file, std::string_view suffix) {
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    fs::path target = file;
    target += suffix;
    if (attempt > 1) target += "-" + std::to_string(attempt);
    const int error = renameNoReplace(file, target);
    if (error == EEXIST) continue;
    if (error != 0) return failure("cannot set aside", file, error);
    // The move has happened even if this sync fails; the next replace syncs the folder again.
    (void)syncFolder(folderOf(file));
    return target;
  }
  return Status::error("cannot set aside " + file.string() + ": every name is taken");
}

}  // namespace engine
