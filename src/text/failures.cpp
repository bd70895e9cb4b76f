/*
 * Builds the texts that fatal failures show on standard error: control bytes replaced by '?',
 * short quoted excerpts, the words for each failure number, and the full message naming the unit
 * and its file or the console.
 */
#include "text/failures.h"

namespace kovral {

std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || (byte >= 127 && byte < 160)) c = '?';
  }
  return out;
}

std::string quoted_excerpt(std::string_view text) {
  // Example: a 50-character text keeps its first 40 characters, followed by "..." before the
  // closing quote.
  constexpr std::size_t kMax = 40;
  std::string out = "\"" + printable(text.substr(0, kMax));
  if (text.size() > kMax) out += "...";
  out += "\"";
  return out;
}

const char* failure_words(Failure failure) {
  switch (failure) {
    case Failure::end_of_file: return "end of file";
    case Failure::file_not_found: return "input file not found";
    case Failure::free_format_syntax: return "syntax error in free-format input";
    case Failure::conversion: return "input conversion error";
    case Failure::open_output: return "output file cannot be opened";
    case Failure::write_output: return "output line cannot be written";
  }
  // Reached only by a value outside the named enumerators.
  return "failure";
}

std::string failure_message(const FatalFailure& f) {
  std::string text = "kovral: ";
  text += failure_words(f.failure);
  text += " (" + std::to_string(static_cast<int>(f.failure)) + "), unit " + std::to_string(f.unit);
  // The console units have no file name, so the message names the console instead.
  if (f.unit == kConsoleInputUnit) {
    text += ", console input";
  } else if (f.unit == kConsoleOutputUnit) {
    text += ", console output";
  } else {
    text += ", file " + printable(f.file);
  }
  if (!f.detail.empty()) text += "\r\n  " + f.detail;
  return text;
}

}  // namespace kovral
