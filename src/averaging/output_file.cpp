/*
 * Writes the C, D and E files and the console. OutputFile opens in binary mode so the CR LF added
 * per line arrives unchanged, collects lines and writes them in flush; close flushes, then closes.
 * ConsoleOutput buffers standard output and flushes it before writing to standard error.
 */
#include "averaging/output_file.h"

namespace kovral {

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::open(int unit, const std::string& name) {
  unit_ = unit;
  name_ = name;
  file_ = std::fopen(name.c_str(), "wb");
  if (file_ == nullptr) throw FatalFailure{Failure::open_output, unit, name, ""};
}

void OutputFile::flush() {
  if (file_ == nullptr || buffer_.empty()) return;
  std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  bool ok = written == buffer_.size() && std::fflush(file_) == 0;
  // The buffer is emptied even when writing fails, so a later flush in close does not write it
  // again.
  buffer_.clear();
  if (!ok) throw FatalFailure{Failure::write_output, unit_, name_, ""};
}

void OutputFile::close() {
  if (file_ == nullptr) return;
  try {
    flush();
  } catch (...) {
    std::fclose(file_);
    // The pointer is cleared so the destructor does not close the file a second time.
    file_ = nullptr;
    throw;
  }
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) throw FatalFailure{Failure::write_output, unit_, name_, ""};
}

void ConsoleOutput::line(std::string_view record) {
  buffer_.append(record);
  buffer_.append("\r\n");
  // Long runs of progress lines go out in pieces.
  if (buffer_.size() > (1u << 16)) flush();
}

void ConsoleOutput::error_line(std::string_view text) {
  // Flushing first keeps the standard output lines ahead of the error text.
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
