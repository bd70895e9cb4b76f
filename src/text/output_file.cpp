#include "text/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

namespace kovral {
namespace {

// Why an output file cannot be opened or emptied, from the system's error:
// the second line of failure 9.
std::string refusal_words(int error, const std::string& name) {
  switch (error) {
    case EISDIR: return "it is a folder";
    case EACCES:
    case EPERM: return "permission denied";
    case ELOOP: return "too many levels of symbolic links";
    case ENOENT: return "a folder on its path does not exist";
    case EROFS: return "the file system is read-only";
    default: break;
  }
  struct stat status {};
  if (error == ENXIO && ::stat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
    return "it is a FIFO that no program reads";
  std::string words = std::strerror(error);
  if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

// Why the opened file may not be written, or nothing when it may: then it
// counts as one of the run's outputs, is emptied and takes blocking writes.
std::optional<std::string> refusal_of(int fd, const std::string& name, RunFiles& files) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return refusal_words(errno, name);
  const FileIdentity identity{status.st_dev, status.st_ino};
  if (const char* conflict = files.conflict(identity)) return conflict;
  // Counted among the outputs before it is emptied: memory that runs out
  // here leaves an earlier file as it was.
  files.add_output(identity);
  if (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) return refusal_words(errno, name);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refusal_words(errno, name);
  return std::nullopt;
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::open(int unit, const std::string& name, RunFiles& files) {
  unit_ = unit;
  name_ = name;
  buffer_.reserve(kBufferSize);
  // Opened without truncation first: the file is emptied only once it is
  // known to be none of the run's other files, and is one of its outputs.
  // Opened without waiting: a FIFO that no program reads is refused at
  // once, not waited for.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) throw FatalFailure{Failure::open_output, unit, name, refusal_words(errno, name)};
  std::optional<std::string> refusal;
  try {
    refusal = refusal_of(fd, name, files);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    throw;
  }
  if (refusal) {
    ::close(fd);
    throw FatalFailure{Failure::open_output, unit, name, *refusal};
  }
  fd_ = fd;
}

void OutputFile::write_out(std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw FatalFailure{Failure::write_output, unit_, name_, ""};
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void OutputFile::lines(std::string_view text) {
  if (fd_ < 0 || buffer_.size() + text.size() < kBufferSize) {
    buffer_.append(text);
    return;
  }
  flush();
  if (fd_ >= 0) write_out(text);
}

void OutputFile::flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  try {
    write_out(buffer_);
  } catch (const FatalFailure&) {
    buffer_.clear();  // what could not be written is not tried again
    throw;
  }
  buffer_.clear();
}

void OutputFile::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
  const bool ok = ::close(fd_) == 0;
  fd_ = -1;
  if (!ok) throw FatalFailure{Failure::write_output, unit_, name_, ""};
}

}  // namespace kovral
