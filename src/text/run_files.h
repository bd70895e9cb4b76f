// The files a run reads and writes, told apart by device and inode: an
// output file may be none of them, whatever name or link leads to it, so that
// no output replaces the input or another output of the same run.
#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

namespace kovral {

// Device and inode of an open file: what tells two names of one file apart
// from two files.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class RunFiles {
 public:
  void add_input(const FileIdentity& file) { input_ = file; }
  void add_output(const FileIdentity& file) { outputs_.push_back(file); }
  // Why `file` may not be written, or nullptr when it may.
  const char* conflict(const FileIdentity& file) const;

 private:
  std::optional<FileIdentity> input_;
  std::vector<FileIdentity> outputs_;
};

}  // namespace kovral
