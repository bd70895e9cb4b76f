// A file name of the run in its two forms: the 20 characters, blank-padded,
// that the reports and the plot file show, and the name the file is opened
// by, without the trailing blanks.
#pragma once

#include <string>
#include <utility>

namespace kovral {

class FileName {
 public:
  FileName() = default;
  // `padded`: the name in its 20 characters, blanks after it.
  explicit FileName(std::string padded) : padded_(std::move(padded)) {
    const std::size_t end = padded_.find_last_not_of(' ');
    path_ = end == std::string::npos ? std::string() : padded_.substr(0, end + 1);
  }

  const std::string& padded() const { return padded_; }
  const std::string& path() const { return path_; }

 private:
  std::string padded_;
  std::string path_;
};

}  // namespace kovral
