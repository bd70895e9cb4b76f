#include "text/line_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kovral {
namespace {

// Room for the longest line and the CR that may end it.
constexpr std::size_t kMaxRawLength = kMaxLineLength + 1;

// Appends to a line being put together; false once it holds more than the
// longest raw line. Its storage grows by doubling but never beyond that
// length, so a long line costs at most its own size.
bool append_bounded(std::string& line, const char* data, std::size_t count) {
  if (line.size() + count > kMaxRawLength) return false;
  if (line.size() + count > line.capacity())
    line.reserve(std::min(std::max(2 * line.capacity(), line.size() + count), kMaxRawLength));
  line.append(data, count);
  return true;
}

constexpr std::size_t kReadBufferSize = 1 << 16;

}  // namespace

std::string_view LineSource::next_line(ReadKind kind) {
  std::string_view line;
  const Fetched fetched = fetch(line);
  if (fetched == Fetched::end || fetched == Fetched::unreadable) {
    std::string detail =
        line_number_ == 0 ? std::string("no line to read") : "after line " + std::to_string(line_number_);
    if (fetched == Fetched::unreadable) detail += ": the file cannot be read";
    fail(Failure::end_of_file, detail);
  }
  ++line_number_;
  if (fetched == Fetched::line && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (fetched == Fetched::too_long || line.size() > kMaxLineLength) {
    fail(kind == ReadKind::free_format ? Failure::free_format_syntax : Failure::conversion,
         "line " + std::to_string(line_number_) + ": line longer than " + std::to_string(kMaxLineLength) +
             " characters");
  }
  return line;
}

void LineSource::fail(Failure failure, const std::string& detail) const {
  throw FatalFailure{failure, unit_, name_, detail};
}

FileLines::FileLines(int unit, const std::string& name) : LineSource(unit, name) {
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd_ < 0 || ::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode)) fail(Failure::file_not_found, "");
  identity_ = {status.st_dev, status.st_ino};
  has_identity_ = true;
  // A small file needs no more buffer than its size (the end is seen by a
  // read that returns nothing).
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  buffer_size_ = std::clamp<std::size_t>(size + 1, 4096, kReadBufferSize);
  buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size_);
}

FileLines::FileLines(int unit, std::string name, std::string content)
    : LineSource(unit, std::move(name)), memory_(std::move(content)), end_(memory_.size()), at_end_(true) {}

FileLines::~FileLines() {
  if (fd_ >= 0) ::close(fd_);
}

// Reads the next piece of the file into the buffer; false at its end.
bool FileLines::refill() {
  if (at_end_) return false;
  for (;;) {
    ssize_t got = ::read(fd_, buffer_.get(), buffer_size_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      at_end_ = true;
      read_error_ = got < 0;
      return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
  }
}

// Takes the current line's part that lies in the buffer. A line that lies
// whole in the buffer is returned in place, without a copy; a line that
// spans two fills is put together in `joined_`.
FileLines::Piece FileLines::take_piece(std::string_view& line) {
  const char* start = (fd_ >= 0 ? buffer_.get() : memory_.data()) + begin_;
  const void* lf = std::memchr(start, '\n', end_ - begin_);
  const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : end_ - begin_;
  begin_ += length + (lf ? 1 : 0);
  if (lf && joined_.empty()) {
    line = std::string_view(start, length);
    return Piece::in_place;
  }
  if (!append_bounded(joined_, start, length)) return Piece::too_long;
  return lf ? Piece::joined : Piece::open;
}

LineSource::Fetched FileLines::fetch(std::string_view& line) {
  joined_.clear();
  bool any = false;
  Piece piece = Piece::open;
  while (piece == Piece::open) {
    if (begin_ == end_ && !refill()) return after_last_fill(any, line);
    any = true;
    piece = take_piece(line);
  }
  if (piece == Piece::too_long) return Fetched::too_long;
  if (piece == Piece::joined) line = joined_;
  return Fetched::line;
}

// The end of the file (or a read error) while a line is being fetched: the
// last line when it has no LF, else the end.
LineSource::Fetched FileLines::after_last_fill(bool any, std::string_view& line) const {
  if (read_error_) return Fetched::unreadable;
  if (!any) return Fetched::end;
  line = joined_;
  return Fetched::line;
}

LineSource::Fetched StreamLines::fetch(std::string_view& line) {
  if (before_read_) before_read_();
  buffer_.clear();
  int c;
  bool any = false;
  while ((c = std::getc(stream_)) != EOF) {
    any = true;
    if (c == '\n') break;
    const char byte = static_cast<char>(c);
    if (!append_bounded(buffer_, &byte, 1)) return Fetched::too_long;
  }
  if (!any) return Fetched::end;
  line = buffer_;
  return Fetched::line;
}

}  // namespace kovral
