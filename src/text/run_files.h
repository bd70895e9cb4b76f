// The files a run reads and writes, told apart by device and inode: an
// output file may be none of them, whatever name or link leads to it, so that
// no output replaces the input, another output of the same run, or the file
// behind the console's standard input, output or error.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <utility>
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
  // The files behind the console's streams. Only regular files count: a
  // terminal, a pipe or a device behind a stream holds nothing to protect.
  void add_console(std::FILE* in, std::FILE* out, std::FILE* err);
  // Why `file` may not be written, or nullptr when it may.
  const char* conflict(const FileIdentity& file) const;

 private:
  void add_stream(std::FILE* stream, const char* refusal);

  std::optional<FileIdentity> input_;
  std::vector<std::pair<FileIdentity, const char*>> streams_;  // with the words of their refusal
  std::vector<FileIdentity> outputs_;
};

}  // namespace kovral
