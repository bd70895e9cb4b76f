// An output file of the run (C, D or E file) and the console output: lines
// are collected in memory and written with one call, every line with CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "averaging/run_end.h"

namespace kovral {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, or replaces an existing one; failure 9 when it cannot.
  void open(int unit, const std::string& name);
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
