#include "app/run_driver.h"

#include <csignal>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "app/console.h"
#include "app/dialogue.h"
#include "app/run_messages.h"
#include "app/run_state.h"
#include "base/float_mode.h"
#include "files/bfile_reader.h"
#include "files/cfile_writer.h"
#include "files/dfile.h"
#include "files/efile_writer.h"
#include "files/units.h"
#include "gas/gas_properties.h"
#include "surface/node_averages.h"
#include "surface/report_means.h"
#include "surface/triangle_loop.h"
#include "text/failures.h"

namespace kovral {
namespace {

constexpr const char* kNoMemoryMessage = "kovral: not enough memory";

// Opens an input file by its name and makes it one of the run's files.
class InputFile : public FileLines {
 public:
  InputFile(const FileName& name, RunFiles& files) : FileLines(kInputUnit, name.path()) {
    files.add_input(*identity());
  }
};

void read_surface(RunState& state, Console& console) {
  const Answers& a = state.answers;
  InputFile file(state.names.b, state.files);
  BFileProgress progress;
  progress.on_headings = [&console](const Headings& headings) {
    for (const std::string& line : heading_lines(headings)) console.output.line(line);
  };
  progress.on_counts = [&console, layout = a.layout](std::int32_t first, std::int32_t second) {
    console.output.line(count_line(layout, first, second));
  };
  progress.on_values_left = [&console, &file](long line) {
    console.output.error_line(values_left_note(file.unit(), file.name(), line));
  };
  BFileHeader header = read_bfile(file, {a.layout, a.short_time}, state.mesh, progress);
  state.headings = header.headings;
  state.gas = header.gas;
  build_mesh(state.mesh, a.layout, a.cylindrical);
}

void write_plot_file(RunState& state) {
  auto averages = std::make_unique<NodeAverages>();
  average_to_nodes(state.mesh, state.results, *averages);
  CFileWriter writer(state.names.c.padded(), state.headings, state.gas, state.mesh, *averages,
                     state.answers.cylindrical);
  state.c_file.open(kCFileUnit, state.names.c.path(), state.files);
  writer.write(state.c_file);
}

void read_report(RunState& state) {
  InputFile file(state.names.d, state.files);
  DFileContents d = read_dfile(file);
  state.headings = d.headings;
  state.gas = d.gas;
  state.start = report_averaging_start(d.means, d.gas);
}

void run_phases(RunState& state, Console& console) {
  DialogueResult dialogue = run_dialogue(console);
  state.answers = dialogue.answers;
  state.names = dialogue.names;
  const Answers& a = state.answers;
  if (a.start_from_dfile) {
    read_report(state);
  } else {
    read_surface(state, console);
    state.start = run_triangle_loop(
        state.mesh, state.gas,
        {.cylindrical = a.cylindrical, .short_time_results = a.short_time ? &state.results : nullptr});
    if (a.short_time) write_plot_file(state);
    // Each report is formed whole before its file is opened (and an
    // earlier one emptied).
    write_dfile(state.d_file, state.names.d.padded(), state.headings, state.gas, state.start.sums);
    state.d_file.open(kDFileUnit, state.names.d.path(), state.files);
    state.d_file.flush();
  }
  FinalAveragingProgress progress;
  progress.on_pass = [&console](float hD) { console.output.line(pass_line(hD)); };
  progress.on_reversible_enthalpy = [&console](float hS) { console.output.line(reversible_enthalpy_line(hS)); };
  state.means = run_final_averaging(state.start, state.gas, progress);
  write_efile(state.e_file, state.names.e.padded(), state.headings, state.gas, state.means);
  state.e_file.open(kEFileUnit, state.names.e.path(), state.files);
  state.e_file.flush();
  final_wait(console);
}

// What a stop shows: its lines, the wait when it has one, its stop text.
void show_stop(Console& console, const RunStop& stop) {
  for (const std::string& line : stop.lines) console.output.line(line);
  if (stop.wait) final_wait(console);
  if (!stop.stop_text.empty()) console.output.error_line(stop.stop_text);
}

void close_files(RunState& state) {
  state.c_file.close();
  state.d_file.close();
  state.e_file.close();
}

// Closes the files after a failure, whose message says what went wrong.
void close_files_quietly(RunState& state) {
  try {
    close_files(state);
  } catch (const FatalFailure&) {
  }
}

// Shows a failure's message; its number is the run's exit status.
int report_failure(ConsoleOutput& output, const FatalFailure& f) {
  output.error_line(failure_message(f));
  return static_cast<int>(f.failure);
}

// An exception that no phase should let escape (a stop value missing from
// the list that turns them into stops, say) ends the run here, its files
// closed, instead of aborting the process.
int end_with_internal_error(RunState& state, ConsoleOutput& output, const std::string& what) {
  close_files_quietly(state);
  output.error_line("kovral: internal error: " + printable(what));
  return kInternalErrorStatus;
}

// One run; memory that runs out before the run's data exist ends it in
// run_program.
int run_program_checked(std::FILE* in, std::FILE* out, std::FILE* err, const RunPhases& phases) {
  set_floating_point_mode();
  ConsoleOutput output(out, err);
  StreamLines input(kConsoleInputUnit, "", in, [&output] { output.flush(); });
  Console console{input, output};
  auto state = std::make_unique<RunState>();
  state->files.add_console(in, out, err);
  int status = 0;
  try {
    try {
      run_showing_stops([&] { phases(*state, console); });
    } catch (const RunStop& stop) {
      show_stop(console, stop);
      status = 1;
    }
    close_files(*state);
  } catch (const FatalFailure& f) {
    // Everything written so far goes into its file before the message.
    close_files_quietly(*state);
    status = report_failure(output, f);
  } catch (const std::bad_alloc&) {
    close_files_quietly(*state);
    output.error_line(kNoMemoryMessage);
    status = 1;
  } catch (const std::exception& e) {
    status = end_with_internal_error(*state, output, e.what());
  } catch (...) {
    status = end_with_internal_error(*state, output, "unknown exception");
  }
  // A console that fails only with the last lines of the run.
  if (!output.flush_quietly()) status = report_failure(output, {Failure::write_output, kConsoleOutputUnit, "", ""});
  return status;
}

}  // namespace

int run_program(std::FILE* in, std::FILE* out, std::FILE* err) { return run_program(in, out, err, run_phases); }

int run_program(std::FILE* in, std::FILE* out, std::FILE* err, const RunPhases& phases) {
  // A write beyond the file-size limit then fails (EFBIG) like one on a
  // full disk and ends the run with its message, instead of the signal
  // ending the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return run_program_checked(in, out, err, phases);
  } catch (const std::bad_alloc&) {
    ConsoleOutput(out, err).error_line(kNoMemoryMessage);
    return 1;
  }
}

}  // namespace kovral
