// Runs the built program as a user does: in a folder of its own, with the
// console answers piped into standard input; keeps what it wrote to standard
// output and standard error, and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kovral_test {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The lines of a text, without their CR LF.
inline std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
  // The standard output lines without their CR LF.
  std::vector<std::string> lines() const { return crlf_lines(out); }
};

// Runs the program in `dir` with `answers` as its whole standard input.
inline RunResult run_program_in(const std::filesystem::path& dir, const std::string& answers) {
  const auto in = dir / ".stdin";
  const auto out = dir / ".stdout";
  const auto err = dir / ".stderr";
  write_bytes(in, answers);
  std::string command = "cd '" + dir.string() + "' && '" + KOVRAL_BINARY + "' <.stdin >.stdout 2>.stderr";
  int raw = std::system(command.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = read_bytes(out);
  result.err = read_bytes(err);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

// A fresh empty folder under the system's temporary folder for the files of
// one or more runs, removed with everything in it at the end.
class RunFolder {
 public:
  RunFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("kovral-run-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& bytes) const { write_bytes(path_ / name, bytes); }
  bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::string read(const std::string& name) const { return read_bytes(path_ / name); }

  // Runs the program here with `answers` as its whole standard input.
  RunResult run(const std::string& answers) const { return run_program_in(path_, answers); }

 private:
  std::filesystem::path path_;
};

// The console line of the wait at the end of every run that is not ended
// by a failure (without its CR LF).
inline const std::string kWait = " Zum Beenden Taste druecken!";

// Console lines of the dialogue of a run from a B file, before the B file
// reader's first line.
constexpr std::size_t kDialogueLines = 12;

// The answers of a run from a B file; with `final_line` the empty line that
// answers the final wait.
inline std::string bfile_answers(int IZYL, const std::string& name, int ITYP, int IKZM, bool final_line = true) {
  return "0\n" + std::to_string(IZYL) + "\n" + name + "\n" + std::to_string(ITYP) + "\n" + std::to_string(IKZM) + "\n" +
         (final_line ? "\n" : "");
}

}  // namespace kovral_test
