// Input lines: a line ends at LF, and one CR right before the LF is not part
// of it. The same reading serves the input files (held in memory) and the
// console (read as it comes).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "averaging/run_end.h"

namespace kovral {

class LineSource {
 public:
  LineSource(int unit, std::string name) : unit_(unit), name_(std::move(name)) {}
  virtual ~LineSource() = default;
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next line, or a fatal end-of-file failure.
  std::string_view next_line();
  // Number of the line last returned, counted from 1.
  long line_number() const { return line_number_; }
  int unit() const { return unit_; }
  const std::string& name() const { return name_; }

  // A fatal failure of this source, with the current line in its detail.
  [[noreturn]] void fail(Failure failure, const std::string& detail) const;

 protected:
  // Fetches the next raw line (without its LF); false at the end of input.
  virtual bool fetch(std::string_view& line) = 0;

 private:
  int unit_;
  std::string name_;
  long line_number_ = 0;
};

// A whole file read into memory at once.
class FileLines : public LineSource {
 public:
  // Opens and reads the file; a file that cannot be read is failure 29.
  FileLines(int unit, const std::string& name);
  // Lines from a text already in memory (tests, fuzzing).
  FileLines(int unit, std::string name, std::string content);

 protected:
  bool fetch(std::string_view& line) override;

 private:
  std::string content_;
  std::size_t position_ = 0;
};

// Lines read one at a time from a stream, such as the console input. Before
// each read the hook flushes what is waiting on the console output.
class StreamLines : public LineSource {
 public:
  StreamLines(int unit, std::string name, std::FILE* stream, std::function<void()> before_read)
      : LineSource(unit, std::move(name)), stream_(stream), before_read_(std::move(before_read)) {}

 protected:
  bool fetch(std::string_view& line) override;

 private:
  std::FILE* stream_;
  std::function<void()> before_read_;
  std::string buffer_;
};

// A short, printable excerpt of an input text for a failure message.
std::string quoted_excerpt(std::string_view text);

}  // namespace kovral
