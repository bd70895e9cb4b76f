#include "text/console_output.h"

#include "text/failures.h"

namespace kovral {

void ConsoleOutput::line(std::string_view record) {
  // A line may echo a file's text (the headings): shown printable, so that
  // no control byte of the file reaches the terminal.
  buffer_.append(printable(record));
  buffer_.append("\r\n");
  // Long runs of progress lines go out in pieces.
  if (buffer_.size() > (1u << 16)) flush();
}

void ConsoleOutput::error_line(std::string_view text) {
  flush();
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fputs("\r\n", err_);
  std::fflush(err_);
}

void ConsoleOutput::flush() {
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
  std::fflush(out_);
}

}  // namespace kovral
