#include "text/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace kovral {

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::open(int unit, const std::string& name, RunFiles& files) {
  unit_ = unit;
  name_ = name;
  buffer_.reserve(kBufferSize);
  // Opened without truncation first: the file is emptied only once it is
  // known to be none of the run's other files, and is one of its outputs.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw FatalFailure{Failure::open_output, unit, name, ""};
  struct stat status {};
  const char* refusal = "";
  try {
    if (::fstat(fd, &status) == 0) {
      const FileIdentity identity{status.st_dev, status.st_ino};
      refusal = files.conflict(identity);
      if (refusal == nullptr) files.add_output(identity);
      if (refusal == nullptr && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) refusal = "";
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    throw;
  }
  if (refusal != nullptr) {
    ::close(fd);
    throw FatalFailure{Failure::open_output, unit, name, refusal};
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
