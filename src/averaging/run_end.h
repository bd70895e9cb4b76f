// The ways a run ends before its normal end: a stop (with or without a stop
// text, exit status 1) and the fatal input and output failures, each with its
// number as the exit status.
#pragma once

#include <string>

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

// The console input's unit, named in failure messages like a file's unit.
inline constexpr int kConsoleInputUnit = 5;

// Thrown by every fatal failure; the entry point writes its message.
struct FatalFailure {
  Failure failure;
  int unit;
  std::string file;    // file name, or empty for the console
  std::string detail;  // "line 6, columns 39-53: \"2.8x\"", or empty
};

// Thrown once a stop has written everything it writes (its console lines,
// the wait, the stop text): only the files are left to close.
struct RunStopped {};

// The words that name a failure in its message.
const char* failure_words(Failure failure);

// The two lines of the message on standard error (without line ends).
std::string failure_message(const FatalFailure& failure);

}  // namespace kovral
