// Timing of the largest runs the limits allow: a 200 by 100 structured grid,
// and 20000 nodes with 40000 triangles, each without and with the short-time
// averaging. Reports the time of reading, the triangle loop, the final
// averaging with writing, and the whole run as a user starts it.
//
//   kovral_bench [repetitions]
//
// The inputs are made with make_bfile, which is looked for next to this
// program.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "averaging/bfile_reader.h"
#include "averaging/cfile_writer.h"
#include "averaging/dfile.h"
#include "averaging/efile_writer.h"
#include "averaging/final_averaging.h"
#include "averaging/mesh.h"
#include "averaging/float_mode.h"
#include "averaging/run_driver.h"
#include "averaging/triangle_loop.h"

namespace fs = std::filesystem;
using namespace kovral;

namespace {

struct Case {
  const char* label;
  const char* generator_args;
  int ITYP, IKZM;
};

const Case kCases[] = {
    {"structured 200x100, IKZM 0", "--layout 0 --ikzm 0 --ni 200 --nj 100", 0, 0},
    {"triangles 20000/40000, IKZM 0", "--layout 2 --ikzm 0 --nodes 20000 --elements 40000", 2, 0},
    {"structured 200x100, IKZM 1", "--layout 0 --ikzm 1 --ni 200 --nj 100", 0, 1},
    {"triangles 20000/40000, IKZM 1", "--layout 2 --ikzm 1 --nodes 20000 --elements 40000", 2, 1},
};

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Best of `repetitions` timings of one action.
double best_of(int repetitions, const std::function<void()>& action) {
  double best = 1e300;
  for (int r = 0; r < repetitions; ++r) {
    auto start = std::chrono::steady_clock::now();
    action();
    best = std::min(best, milliseconds_since(start));
  }
  return best;
}

struct PhaseTimes {
  double read = 0, loop = 0, averaging_and_writing = 0;
};

// Runs the phases in-process on a fresh run state, timing each.
PhaseTimes time_phases(const Case& c, std::FILE* sink) {
  ConsoleOutput output(sink, sink);
  FileLines no_answers(kConsoleInputUnit, "", "");
  auto state = std::make_unique<RunState>(Console{no_answers, output});
  state->answers = {0, 0, c.ITYP, c.IKZM};
  state->names = {"benchB.plt          ", "benchC.plt          ", "benchD.dat          ", "benchE.dat          "};
  PhaseTimes t;
  auto start = std::chrono::steady_clock::now();
  read_bfile(*state);
  build_mesh(state->mesh, c.ITYP, 0);
  t.read = milliseconds_since(start);
  start = std::chrono::steady_clock::now();
  run_triangle_loop(*state);
  t.loop = milliseconds_since(start);
  start = std::chrono::steady_clock::now();
  if (c.IKZM == 1) write_cfile(*state);
  write_dfile(*state);
  run_final_averaging(*state);
  write_efile(*state);
  state->c_file.close();
  state->d_file.close();
  state->e_file.close();
  t.averaging_and_writing = milliseconds_since(start);
  output.flush();
  return t;
}

double time_whole_run(const Case& c, const fs::path& program) {
  std::string answers = "0\\n0\\nbenchB.plt\\n" + std::to_string(c.ITYP) + "\\n" + std::to_string(c.IKZM) + "\\n\\n";
  std::string command = "printf '" + answers + "' | '" + program.string() + "' >/dev/null";
  return best_of(1, [&] {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the run failed: %s\n", command.c_str());
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  const fs::path generator = here / "make_bfile";
  const fs::path program = here / "kovral";
  const fs::path work = fs::temp_directory_path() / ("kovral-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::current_path(work);
  set_floating_point_mode();
  std::FILE* sink = std::fopen("/dev/null", "w");

  std::printf("%-32s %10s %10s %14s %10s   (ms, best of %d)\n", "case", "read", "loop", "avg+write", "whole", repetitions);
  for (const Case& c : kCases) {
    std::string make = "'" + generator.string() + "' " + c.generator_args + " --out benchB.plt";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "make_bfile failed: %s\n", make.c_str());
      return 1;
    }
    PhaseTimes best{1e300, 1e300, 1e300};
    for (int r = 0; r < repetitions; ++r) {
      PhaseTimes t = time_phases(c, sink);
      best.read = std::min(best.read, t.read);
      best.loop = std::min(best.loop, t.loop);
      best.averaging_and_writing = std::min(best.averaging_and_writing, t.averaging_and_writing);
    }
    double whole = 1e300;
    for (int r = 0; r < repetitions; ++r) whole = std::min(whole, time_whole_run(c, program));
    std::printf("%-32s %10.2f %10.2f %14.2f %10.2f\n", c.label, best.read, best.loop, best.averaging_and_writing, whole);
  }
  std::fclose(sink);
  fs::current_path(here);
  fs::remove_all(work);
  return 0;
}
