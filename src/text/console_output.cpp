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
  flush_quietly();
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fputs("\r\n", err_);
  std::fflush(err_);
}

void ConsoleOutput::flush() {
  if (out_failed_) {
    buffer_.clear();
    return;
  }
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    out_failed_ = true;
    throw FatalFailure{Failure::write_output, kConsoleOutputUnit, "", ""};
  }
}

bool ConsoleOutput::flush_quietly() {
  try {
    flush();
    return true;
  } catch (const FatalFailure&) {
    return false;
  }
}

}  // namespace kovral
