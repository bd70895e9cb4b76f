/*
 * Keeps the device and inode of each file the run reads or writes, so that opening an output can
 * be refused when it would empty one of them; conflict gives the reason as text, or nullptr when
 * there is none.
 */
#include "text/run_files.h"

#include <sys/stat.h>

#include <algorithm>

namespace kovral {

void RunFiles::add_console(std::FILE* in, std::FILE* out, std::FILE* err) {
  add_stream(in, "it is the standard input of this run");
  add_stream(out, "it is the standard output of this run");
  add_stream(err, "it is the standard error of this run");
}

void RunFiles::add_stream(std::FILE* stream, const char* refusal) {
  if (stream == nullptr) return;
  const int fd = ::fileno(stream);
  struct stat status {};
  // Only a regular file is recorded: a console on a terminal or pipe never conflicts with an
  // output.
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  streams_.emplace_back(FileIdentity{status.st_dev, status.st_ino}, refusal);
}

const char* RunFiles::conflict(const FileIdentity& file) const {
  // The input is checked first, then the console streams, then earlier outputs; the first match
  // gives the reason.
  if (input_ && *input_ == file) return "it is the input file of this run";
  for (const auto& [stream, refusal] : streams_)
    if (stream == file) return refusal;
  if (std::find(outputs_.begin(), outputs_.end(), file) != outputs_.end())
    return "it is another output file of this run";
  return nullptr;
}

}  // namespace kovral
