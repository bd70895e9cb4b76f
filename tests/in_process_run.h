// A whole run with the short-time averaging in this process (so that its
// thread starts and allocations are the test's), in a folder of its own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "app/run_driver.h"
#include "base/float_mode.h"
#include "program_run.h"

namespace kovral_test {

// The bytes of a file opened by the run.
inline std::string contents(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// Runs a copy of `bfile` as caseB.plt beside the `earlier` files (name and
// bytes): its status, console and every file in its folder but the B file
// afterwards. `program` is the run, kovral::run_program or a test's wrapper
// of it.
struct InProcessRun {
  using Program = std::function<int(std::FILE* in, std::FILE* out, std::FILE* err)>;

  int status = -1;
  std::string out, err;
  std::map<std::string, std::string> files;

  explicit InProcessRun(
      const std::filesystem::path& bfile, const std::map<std::string, std::string>& earlier = {},
      const Program& program = static_cast<int (*)(std::FILE*, std::FILE*, std::FILE*)>(kovral::run_program)) {
    const RunFolder dir;
    std::filesystem::copy_file(bfile, dir / "caseB.plt");
    for (const auto& [name, bytes] : earlier) dir.write(name, bytes);
    std::FILE* console[3] = {std::tmpfile(), std::tmpfile(), std::tmpfile()};
    for (std::FILE* file : console)
      if (file == nullptr) throw std::runtime_error("no temporary file for the console");
    std::fputs("0\n0\ncaseB.plt\n2\n1\n\n", console[0]);
    std::rewind(console[0]);
    const std::filesystem::path here = std::filesystem::current_path();
    const kovral::ThreadFloatingPointMode mode;  // the run sets its own
    std::filesystem::current_path(dir.path());
    status = program(console[0], console[1], console[2]);
    std::filesystem::current_path(here);
    mode.apply();
    std::fclose(console[0]);
    out = contents(console[1]);
    err = contents(console[2]);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename() != "caseB.plt") files[entry.path().filename().string()] = read_bytes(entry.path());
  }
};

}  // namespace kovral_test
