// Runs the built program as a user does: in a fresh folder, with the console
// answers piped into standard input; keeps what it wrote and its exit status.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"

namespace kovral_whole {

inline std::string file_bytes(const std::filesystem::path& path) { return kovral_test::read_bytes(path); }

struct Outcome {
  int status = -1;
  std::string out, err;
  // The standard output lines without their CR LF.
  std::vector<std::string> lines() const { return kovral_test::crlf_lines(out); }
};

// A temporary folder for one run, removed afterwards.
class RunFolder {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  void write(const std::string& name, const std::string& bytes) const { kovral_test::write_bytes(folder_ / name, bytes); }
  bool has(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
  std::string read(const std::string& name) const { return file_bytes(folder_ / name); }

  // Runs the program here with `answers` as its whole standard input.
  Outcome run(const std::string& answers) const {
    kovral_test::RunResult result = kovral_test::run_program_in(folder_.path(), answers);
    return Outcome{result.status, result.out, result.err};
  }

 private:
  kovral_test::ScratchDir folder_;
};

// Console lines of the dialogue of a run from a B file, before the B file
// reader's first line.
constexpr std::size_t kDialogueLines = 12;

// The answers of a run from a B file; with `final_line` the empty line that
// answers the final wait.
inline std::string bfile_answers(int IZYL, const std::string& name, int ITYP, int IKZM, bool final_line = true) {
  return "0\n" + std::to_string(IZYL) + "\n" + name + "\n" + std::to_string(ITYP) + "\n" + std::to_string(IKZM) +
         "\n" + (final_line ? "\n" : "");
}

}  // namespace kovral_whole
