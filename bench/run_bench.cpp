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

#include "files/bfile_reader.h"
#include "files/cfile_writer.h"
#include "files/dfile.h"
#include "files/efile_writer.h"
#include "files/units.h"
#include "surface/final_averaging.h"
#include "surface/mesh.h"
#include "surface/node_averages.h"
#include "surface/triangle_loop.h"
#include "text/float_mode.h"

namespace fs = std::filesystem;
using namespace kovral;

namespace {

struct Case {
  const char* label;
  const char* generator_args;
  Layout layout;
  bool short_time;
  int ITYP, IKZM;  // the answers of the whole run
};

const Case kCases[] = {
    {"structured 200x100, IKZM 0", "--layout 0 --ikzm 0 --ni 200 --nj 100", Layout::structured_grid, false, 0, 0},
    {"triangles 20000/40000, IKZM 0", "--layout 2 --ikzm 0 --nodes 20000 --elements 40000", Layout::triangles, false,
     2, 0},
    {"structured 200x100, IKZM 1", "--layout 0 --ikzm 1 --ni 200 --nj 100", Layout::structured_grid, true, 0, 1},
    {"triangles 20000/40000, IKZM 1", "--layout 2 --ikzm 1 --nodes 20000 --elements 40000", Layout::triangles, true,
     2, 1},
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

// The data of one run in-process.
struct BenchRun {
  MeshStore mesh;
  TriangleResults results;
  NodeAverages averages;
  RunFiles files;
  OutputFile c_file, d_file, e_file;
};

// Runs the phases in-process on fresh run data, timing each.
PhaseTimes time_phases(const Case& c) {
  auto run = std::make_unique<BenchRun>();
  PhaseTimes t;
  auto start = std::chrono::steady_clock::now();
  FileLines file(kInputUnit, "benchB.plt");
  BFileHeader header = read_bfile(file, {c.layout, c.short_time}, run->mesh, [](const std::string&) {});
  build_mesh(run->mesh, c.layout, false);
  t.read = milliseconds_since(start);
  start = std::chrono::steady_clock::now();
  AveragingStart sums = run_triangle_loop(run->mesh, header.gas, {false, c.short_time}, &run->results);
  t.loop = milliseconds_since(start);
  start = std::chrono::steady_clock::now();
  if (c.short_time) {
    average_to_nodes(run->mesh, run->results, run->averages);
    run->c_file.open(kCFileUnit, "benchC.plt", run->files);
    write_cfile(run->c_file, "benchC.plt          ", header.headings, header.gas, run->mesh, run->averages, false);
  }
  run->d_file.open(kDFileUnit, "benchD.dat", run->files);
  write_dfile(run->d_file, "benchD.dat          ", header.headings, header.gas, sums.sums);
  FinalMeans means = run_final_averaging(sums, header.gas, {});
  run->e_file.open(kEFileUnit, "benchE.dat", run->files);
  write_efile(run->e_file, "benchE.dat          ", header.headings, header.gas, means);
  run->c_file.close();
  run->d_file.close();
  run->e_file.close();
  t.averaging_and_writing = milliseconds_since(start);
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

  std::printf("%-32s %10s %10s %14s %10s   (ms, best of %d)\n", "case", "read", "loop", "avg+write", "whole", repetitions);
  for (const Case& c : kCases) {
    std::string make = "'" + generator.string() + "' " + c.generator_args + " --out benchB.plt";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "make_bfile failed: %s\n", make.c_str());
      return 1;
    }
    PhaseTimes best{1e300, 1e300, 1e300};
    for (int r = 0; r < repetitions; ++r) {
      PhaseTimes t = time_phases(c);
      best.read = std::min(best.read, t.read);
      best.loop = std::min(best.loop, t.loop);
      best.averaging_and_writing = std::min(best.averaging_and_writing, t.averaging_and_writing);
    }
    double whole = 1e300;
    for (int r = 0; r < repetitions; ++r) whole = std::min(whole, time_whole_run(c, program));
    std::printf("%-32s %10.2f %10.2f %14.2f %10.2f\n", c.label, best.read, best.loop, best.averaging_and_writing, whole);
  }
  fs::current_path(here);
  fs::remove_all(work);
  return 0;
}
