// An output file of the run (C, D or E file): every line ends with CR LF
// and goes out through a buffer of fixed size.
#pragma once

#include <string>
#include <string_view>

#include "text/failures.h"
#include "text/run_files.h"

namespace kovral {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, or replaces an existing one; failure 9, with the
  // reason, when it cannot, or when the file is one that the run reads or
  // has written (`files`), which then stays as it was. The buffer is taken
  // before the file is touched: memory that runs out leaves an earlier file
  // as it was.
  //
  // Lines written before the file is opened are held in the buffer and go
  // out after it: a report is formed whole before its file is emptied.
  void open(int unit, const std::string& name, RunFiles& files);
  // Once the file is open, a line takes no memory: a full buffer goes out
  // before it (a line of the buffer's size or longer is not written here).
  void line(std::string_view record) {
    if (fd_ >= 0 && buffer_.size() + record.size() + 2 > buffer_.capacity()) flush();
    buffer_.append(record);
    buffer_.append("\r\n");
    if (buffer_.size() >= kBufferSize) flush();
  }
  // Whole lines, each already ended with CR LF; a text as long as the
  // buffer goes out at once, without a copy.
  void lines(std::string_view text);
  // Writes what is collected; failure 38 when it cannot be written.
  void flush();
  // Flushes and closes; at the end of a run.
  void close();

 private:
  void write_out(std::string_view text);

  // Lines go out in pieces of this size: the memory of a file stays small
  // whatever its length, and no large buffer is copied as it grows (the
  // plot file of the largest mesh took a fifth of the run that way).
  static constexpr std::size_t kBufferSize = 1 << 16;

  int fd_ = -1;
  int unit_ = 0;
  std::string name_;
  std::string buffer_;
};

}  // namespace kovral
