// Timing of the largest runs the limits allow: a 200 by 100 structured grid,
// and 20000 nodes with 40000 triangles, each without and with the short-time
// averaging. Reports the time of reading, the triangle loop, the final
// averaging with writing (in-process), and the whole run as a user starts
// it against its floor: reading the B file and, with the short-time
// averaging, writing a copy of the plot file (cat and cp), both started
// through the shell, in turns, with the median of the pairs' ratios.
//
//   kovral_bench [repetitions]
//
// The inputs are made with make_bfile, which is looked for next to this
// program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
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

#include "base/float_mode.h"
#include "files/bfile_reader.h"
#include "files/cfile_writer.h"
#include "files/dfile.h"
#include "files/efile_writer.h"
#include "files/units.h"
#include "surface/final_averaging.h"
#include "surface/mesh.h"
#include "surface/node_averages.h"
#include "surface/triangle_loop.h"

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
    {"triangles 20000/40000, IKZM 0", "--layout 2 --ikzm 0 --nodes 20000 --elements 40000", Layout::triangles, false, 2,
     0},
    {"structured 200x100, IKZM 1", "--layout 0 --ikzm 1 --ni 200 --nj 100", Layout::structured_grid, true, 0, 1},
    {"triangles 20000/40000, IKZM 1", "--layout 2 --ikzm 1 --nodes 20000 --elements 40000", Layout::triangles, true, 2,
     1},
};

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void write_text(const char* name, const std::string& text) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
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
  BFileHeader header = read_bfile(file, {c.layout, c.short_time}, run->mesh);
  build_mesh(run->mesh, c.layout, false);
  t.read = milliseconds_since(start);
  start = std::chrono::steady_clock::now();
  AveragingStart sums = run_triangle_loop(
      run->mesh, header.gas, {.cylindrical = false, .short_time_results = c.short_time ? &run->results : nullptr});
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

// Starts a program with the given standard input and output (by name) and
// waits for it; false when it could not be started or did not end with 0.
bool run_process(const std::vector<std::string>& argv, const char* in, const char* out) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, in, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out, O_WRONLY | O_TRUNC, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double milliseconds_of(const std::function<void()>& action) {
  auto start = std::chrono::steady_clock::now();
  action();
  return milliseconds_since(start);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The whole run as a user starts it, and its floor: reading the B file
// (and, with the plot file, writing a file of its size), in turns, so that
// each ratio compares two runs made at the same moment.
struct WholeRun {
  double whole, floor, ratio;  // medians
};

WholeRun time_whole_run(const Case& c, const fs::path& program, int pairs) {
  write_text("answers.txt", "0\n0\nbenchB.plt\n" + std::to_string(c.ITYP) + "\n" + std::to_string(c.IKZM) + "\n\n");
  // Both as a user starts them: through the shell.
  const std::string run_command = "exec '" + program.string() + "' <answers.txt";
  const std::string floor_command =
      c.short_time ? "cat benchB.plt >/dev/null; cp benchC.plt copy.plt" : "cat benchB.plt >/dev/null";
  auto whole = [&] {
    if (!run_process({"/bin/sh", "-c", run_command}, "/dev/null", "/dev/null"))
      std::fprintf(stderr, "the run failed\n");
  };
  auto floor = [&] { run_process({"/bin/sh", "-c", floor_command}, "/dev/null", "/dev/null"); };
  whole();  // the plot file the floor copies, and a warm start for both
  std::vector<double> wholes, floors, ratios;
  for (int r = 0; r < pairs; ++r) {
    wholes.push_back(milliseconds_of(whole));
    floors.push_back(milliseconds_of(floor));
    ratios.push_back(wholes.back() / floors.back());
  }
  return {median(wholes), median(floors), median(ratios)};
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int pairs = 4 * repetitions + 1;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  const fs::path generator = here / "make_bfile";
  const fs::path program = here / "kovral";
  const fs::path work = fs::temp_directory_path() / ("kovral-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::current_path(work);
  set_floating_point_mode();

  std::printf("%-30s %8s %8s %10s | %8s %8s %7s\n", "case", "read", "loop", "avg+write", "whole", "floor", "ratio");
  std::printf("%-30s %28s | %25s\n", "", "(ms, in-process, best of", "(ms, whole processes,");
  std::printf("%-30s %28d | %18d pairs)\n", "", repetitions, pairs);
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
    const WholeRun run = time_whole_run(c, program, pairs);
    std::printf("%-30s %8.2f %8.2f %10.2f | %8.2f %8.2f %7.2f\n", c.label, best.read, best.loop,
                best.averaging_and_writing, run.whole, run.floor, run.ratio);
  }
  fs::current_path(here);
  fs::remove_all(work);
  return 0;
}
