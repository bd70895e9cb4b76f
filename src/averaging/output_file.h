// An output file of the run (C, D or E file) and the console output: lines
// are collected in memory and written with one call, every line with CR LF.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "averaging/line_source.h"
#include "averaging/run_end.h"

namespace kovral {

// The files a run reads and writes, by device and inode: an output file may
// be none of them, whatever name or link leads to it, so that no output
// replaces the input or another output of the same run.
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

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, or replaces an existing one; failure 9 when it cannot,
  // or when the file is one that the run reads or has written (`files`),
  // which then stays as it was.
  void open(int unit, const std::string& name, RunFiles& files);
  bool is_open() const { return file_ != nullptr; }
  void line(std::string_view record) {
    buffer_.append(record);
    buffer_.append("\r\n");
  }
  // Writes what is collected; failure 38 when it cannot be written.
  void flush();
  // Flushes and closes; at the end of a run.
  void close();

 private:
  std::FILE* file_ = nullptr;
  int unit_ = 0;
  std::string name_;
  std::string buffer_;
};

// The console: lines for standard output, collected until the next read or
// the end of the run; stop texts and failure messages for standard error.
class ConsoleOutput {
 public:
  explicit ConsoleOutput(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void line(std::string_view record);
  void error_line(std::string_view text);
  void flush();

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::string buffer_;
};

}  // namespace kovral
