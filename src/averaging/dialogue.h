// The console dialogue of a run: banner, questions with their tests, the
// typed file name and the four file names derived from it; and the wait for
// one line that precedes the end of a run.
#pragma once

#include <optional>
#include <string>

#include "averaging/run_state.h"

namespace kovral {

// Banner, questions and file name. Each answer is tested right after it is
// read; an answer outside its values, or a name that gives no four file
// names, stops the run.
void run_dialogue(RunState& state);

// The four names from the typed name (cut or padded to 20 characters): the
// five characters from the one before the last full stop become "B.plt",
// "C.plt", "D.dat" and "E.dat". No names when the last full stop is not at a
// position from 2 to 17.
std::optional<FileNames> derive_file_names(const std::string& typed);

// A file name as the file is opened: without its trailing blanks.
std::string trimmed_name(const std::string& name);

// Writes "Zum Beenden Taste druecken!" and waits for one console line.
void final_wait(Console& console);

// The final wait, then a stop.
[[noreturn]] void wait_and_stop(Console& console);

// A console line, the wait and the stop.
[[noreturn]] void stop_with_message(Console& console, const std::string& record);

// A console line and a stop without waiting.
[[noreturn]] void stop_at_once(Console& console, const std::string& record);

// A stop text on standard error, then the stop.
[[noreturn]] void stop_with_text(Console& console, const std::string& stop_text);

}  // namespace kovral
