// Input lines: a line ends at LF, and one CR right before the LF is not part
// of it. Files are read through a buffer of fixed size as the lines are
// needed, the console as it comes; no line is kept beyond kMaxLineLength.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/failures.h"
#include "text/run_files.h"

namespace kovral {

// The longest line the program takes, in a file or on the console.
inline constexpr std::size_t kMaxLineLength = 16777216;

// The kind of read that takes a line: a line that is too long ends the run
// with the failure of that read (59 for a free-format read, 64 for a read by
// a record layout).
enum class ReadKind { free_format, record_layout };

class LineSource {
 public:
  LineSource(int unit, std::string name) : unit_(unit), name_(std::move(name)) {}
  virtual ~LineSource() = default;
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next line, or a fatal failure: end of file, or a line longer than
  // kMaxLineLength (the failure of the read `kind`).
  std::string_view next_line(ReadKind kind);
  // Number of the line last returned, counted from 1.
  long line_number() const { return line_number_; }
  int unit() const { return unit_; }
  const std::string& name() const { return name_; }

  // A fatal failure of this source, with the current line in its detail.
  [[noreturn]] void fail(Failure failure, const std::string& detail) const;

 protected:
  enum class Fetched { line, end, too_long, unreadable };
  // Fetches the next raw line (without its LF).
  virtual Fetched fetch(std::string_view& line) = 0;

 private:
  int unit_;
  std::string name_;
  long line_number_ = 0;
};

// A file read line by line through a buffer of fixed size; a line that
// spans two fills of the buffer is put together in a line buffer of its own.
class FileLines : public LineSource {
 public:
  // Opens the file; a file that does not exist or cannot be read (a
  // directory, no right to read) is failure 29.
  FileLines(int unit, const std::string& name);
  // Lines from a text already in memory (tests, fuzzing).
  FileLines(int unit, std::string name, std::string content);
  ~FileLines() override;

  // The device and inode of the opened file (none for a text in memory).
  const FileIdentity* identity() const { return has_identity_ ? &identity_ : nullptr; }

 protected:
  Fetched fetch(std::string_view& line) override;

 private:
  // What take_piece found: the whole line in the buffer, the end of a line
  // put together, a line that goes on in the next fill, or one too long.
  enum class Piece { in_place, joined, open, too_long };
  Piece take_piece(std::string_view& line);
  Fetched after_last_fill(bool any, std::string_view& line) const;
  bool refill();

  int fd_ = -1;
  FileIdentity identity_;
  bool has_identity_ = false;
  bool read_error_ = false;
  std::string memory_;              // the whole text of an in-memory source
  std::unique_ptr<char[]> buffer_;  // the fixed read buffer of a file
  std::size_t buffer_size_ = 0;
  std::size_t begin_ = 0, end_ = 0;
  bool at_end_ = false;
  std::string joined_;  // a line that spans two fills of the buffer
};

// Lines read one at a time from a stream, such as the console input. Before
// each read the hook flushes what is waiting on the console output.
class StreamLines : public LineSource {
 public:
  StreamLines(int unit, std::string name, std::FILE* stream, std::function<void()> before_read)
      : LineSource(unit, std::move(name)), stream_(stream), before_read_(std::move(before_read)) {}

 protected:
  Fetched fetch(std::string_view& line) override;

 private:
  std::FILE* stream_;
  std::function<void()> before_read_;
  std::string buffer_;
};

}  // namespace kovral
