// The fatal input and output failures, each with its number as the exit
// status: values that the check which finds them throws; the run driver
// alone shows them and ends the run. With them the helpers of their
// messages, which show what a file or a user gave without a control byte.
#pragma once

#include <string>
#include <string_view>

namespace kovral {

// Fatal failure numbers; each is also the exit status of the run.
enum class Failure {
  end_of_file = 24,
  file_not_found = 29,
  free_format_syntax = 59,
  conversion = 64,
  open_output = 9,
  write_output = 38,
};

// The console's units, named in failure messages like a file's unit.
inline constexpr int kConsoleInputUnit = 5;
inline constexpr int kConsoleOutputUnit = 6;

// A fatal failure: its message on standard error, then the end of the run.
struct FatalFailure {
  Failure failure;
  int unit;
  std::string file;    // file name, or empty for the console
  std::string detail;  // "line 6, columns 39-53: \"2.8x\"", or empty
};

// The text with every control byte shown as '?': the C0 controls (below
// 32), DEL (127) and the C1 controls (128 to 159) of ISO 8859-1, which an
// 8-bit terminal obeys as well (155 starts a control sequence). What a file
// or a user gave reaches the console only this way, so that it cannot set
// the terminal's title or colours; the letters from 160 on stay.
std::string printable(std::string_view text);

// A short, printable excerpt of an input text for a failure message.
std::string quoted_excerpt(std::string_view text);

// The words that name a failure in its message.
const char* failure_words(Failure failure);

// The lines of the message on standard error, joined by CR LF (without the
// last line end); control bytes of the file name are shown as '?'.
std::string failure_message(const FatalFailure& failure);

}  // namespace kovral
