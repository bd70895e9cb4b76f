#include "text/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovral {

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::open(int unit, const std::string& name, RunFiles& files) {
  unit_ = unit;
  name_ = name;
  // Opened without truncation first: the file is emptied only once it is
  // known to be none of the run's other files.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw FatalFailure{Failure::open_output, unit, name, ""};
  struct stat status {};
  const char* refusal = nullptr;
  if (::fstat(fd, &status) != 0) {
    refusal = "";
  } else {
    const FileIdentity identity{status.st_dev, status.st_ino};
    refusal = files.conflict(identity);
    if (refusal == nullptr && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) refusal = "";
    if (refusal == nullptr) files.add_output(identity);
  }
  if (refusal == nullptr) file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    throw FatalFailure{Failure::open_output, unit, name, refusal ? refusal : ""};
  }
}

void OutputFile::flush() {
  if (file_ == nullptr || buffer_.empty()) return;
  std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  bool ok = written == buffer_.size() && std::fflush(file_) == 0;
  buffer_.clear();
  if (!ok) throw FatalFailure{Failure::write_output, unit_, name_, ""};
}

void OutputFile::close() {
  if (file_ == nullptr) return;
  try {
    flush();
  } catch (...) {
    std::fclose(file_);
    file_ = nullptr;
    throw;
  }
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) throw FatalFailure{Failure::write_output, unit_, name_, ""};
}

}  // namespace kovral
