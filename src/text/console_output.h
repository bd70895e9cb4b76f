// The console output of a run: lines for standard output, collected until
// the next console read or the end of the run; stop texts and failure
// messages for standard error. Every line ends with CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kovral {

// The console: lines for standard output, collected until the next read or
// the end of the run, each with its control bytes shown as '?'; stop texts
// and failure messages (printable where they are built) for standard error.
//
// Standard output that cannot be written (a full disk, /dev/full) is a
// failure of the console's unit like that of a file's: the first flush that
// fails throws it (FatalFailure, write_output). What the console is given
// after that is dropped, so that the run can still end with its message.
class ConsoleOutput {
 public:
  explicit ConsoleOutput(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void line(std::string_view record);
  void error_line(std::string_view text);
  void flush();
  // Flushes without throwing; false when this flush found standard output
  // failing.
  bool flush_quietly();

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::string buffer_;
  bool out_failed_ = false;
};

}  // namespace kovral
