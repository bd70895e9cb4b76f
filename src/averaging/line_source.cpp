/*
 * Splits input into lines: next_line takes raw lines from a subclass's fetch, counts them and
 * drops one trailing CR. FileLines holds the whole file in memory and slices it at each LF;
 * StreamLines reads its stream character by character after running its hook. Every failure is
 * thrown as a FatalFailure carrying the unit and name.
 */
#include "averaging/line_source.h"

#include <cstring>

namespace kovral {

std::string_view LineSource::next_line() {
  std::string_view line;
  if (!fetch(line)) {
    // The detail tells an empty input from one that ran out after some lines.
    std::string detail = line_number_ == 0 ? std::string("no line to read")
                                           : "after line " + std::to_string(line_number_);
    fail(Failure::end_of_file, detail);
  }
  ++line_number_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void LineSource::fail(Failure failure, const std::string& detail) const {
  throw FatalFailure{failure, unit_, name_, detail};
}

FileLines::FileLines(int unit, const std::string& name) : LineSource(unit, name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) fail(Failure::file_not_found, "");
  char chunk[1 << 16];
  std::size_t count;
  bool read_error = false;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) content_.append(chunk, count);
  // fread returns zero both at the end and on an error, so ferror tells them apart after the loop.
  read_error = std::ferror(file) != 0;
  std::fclose(file);
  // A name that denotes a directory opens but cannot be read: no such file.
  if (read_error) fail(Failure::file_not_found, "");
}

FileLines::FileLines(int unit, std::string name, std::string content)
    : LineSource(unit, std::move(name)), content_(std::move(content)) {}

bool FileLines::fetch(std::string_view& line) {
  // A text ending in LF yields no extra empty line: for "a\n" the position reaches 2, the size,
  // and fetch stops; "a\nb" gives "b" with the position at size plus one.
  if (position_ >= content_.size()) return false;
  std::size_t end = content_.find('\n', position_);
  if (end == std::string::npos) end = content_.size();
  line = std::string_view(content_).substr(position_, end - position_);
  position_ = end + 1;
  return true;
}

bool StreamLines::fetch(std::string_view& line) {
  if (before_read_) before_read_();
  buffer_.clear();
  int c;
  bool any = false;
  while ((c = std::getc(stream_)) != EOF) {
    any = true;
    if (c == '\n') break;
    buffer_.push_back(static_cast<char>(c));
  }
  // `any` separates an empty line (a lone LF) from the end of input.
  if (!any) return false;
  // The view points into buffer_ and holds only until the next fetch.
  line = buffer_;
  return true;
}

std::string quoted_excerpt(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Control characters become '?', and at most 40 characters are kept: a 45-character text gives
    // its first 40 and "...".
    out.push_back(c < 32 || c == 127 ? '?' : static_cast<char>(c));
  }
  if (text.size() > kMax) out += "...";
  out += "\"";
  return out;
}

}  // namespace kovral
