// The console dialogue of a run: banner, questions with their tests, the
// typed file name and the four file names derived from it; and the wait for
// one line that precedes the end of a run.
#pragma once

#include <optional>
#include <string>

#include "app/answers.h"
#include "app/console.h"

namespace kovral {

struct DialogueResult {
  Answers answers;
  FileNames names;
};

// Banner, questions and file name. Each answer is tested right after it is
// read; an answer outside its values, or a name that gives no four file
// names, stops the run (RunStop with the question's stop text).
DialogueResult run_dialogue(Console& console);

// The four names from the typed name (cut or padded to 20 characters): the
// five characters from the one before the last full stop become "B.plt",
// "C.plt", "D.dat" and "E.dat". No names when the last full stop is not at a
// position from 2 to 17.
std::optional<FileNames> derive_file_names(const std::string& typed);

// Writes "Zum Beenden Taste druecken!" and waits for one console line.
void final_wait(Console& console);

}  // namespace kovral
