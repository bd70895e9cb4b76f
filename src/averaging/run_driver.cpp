#include "averaging/run_driver.h"

#include <memory>

#include "averaging/bfile_reader.h"
#include "averaging/cfile_writer.h"
#include "averaging/dfile.h"
#include "averaging/dialogue.h"
#include "averaging/efile_writer.h"
#include "averaging/final_averaging.h"
#include "averaging/float_mode.h"
#include "averaging/mesh.h"
#include "averaging/text_records.h"
#include "averaging/triangle_loop.h"
#include "gas/gas_properties.h"

namespace kovral {
namespace {

void run_phases(RunState& state) {
  run_dialogue(state);
  const Answers& a = state.answers;
  if (a.IQUE == 0) {
    read_bfile(state);
    build_mesh(state.mesh, a.ITYP, a.IZYL);
    run_triangle_loop(state);
    if (a.IKZM == 1) write_cfile(state);
    write_dfile(state);
  } else {
    read_dfile(state);
  }
  run_final_averaging(state);
  write_efile(state);
  final_wait(state.console);
}

// TFUN has not converged: its message, the wait and the stop text.
void report_tfun_failure(Console& console, const TfunFailure& f) {
  console.output.line(FreeLine().text("TFUN: H,HX,TX").real(f.H).real(f.HX).real(f.TX).record());
  final_wait(console);
  console.output.error_line("TFUN");
}

void close_files(RunState& state) {
  state.c_file.close();
  state.d_file.close();
  state.e_file.close();
}

constexpr const char* kNoMemoryMessage = "kovral: not enough memory";

// One run; memory that runs out before the run's data exist ends it in
// run_program.
int run_program_checked(std::FILE* in, std::FILE* out, std::FILE* err) {
  set_floating_point_mode();
  ConsoleOutput output(out, err);
  StreamLines input(kConsoleInputUnit, "", in, [&output] { output.flush(); });
  auto state = std::make_unique<RunState>(Console{input, output});
  int status = 0;
  try {
    try {
      run_phases(*state);
    } catch (const TfunFailure& f) {
      report_tfun_failure(state->console, f);
      status = 1;
    } catch (const RunStopped&) {
      status = 1;
    }
    close_files(*state);
  } catch (const FatalFailure& f) {
    // Everything written so far goes into its file before the message.
    try {
      close_files(*state);
    } catch (const FatalFailure&) {
    }
    output.flush();
    output.error_line(failure_message(f));
    status = static_cast<int>(f.failure);
  } catch (const RunStopped&) {
    status = 1;  // the wait after a TFUN failure found no line
  } catch (const std::bad_alloc&) {
    try {
      close_files(*state);
    } catch (const FatalFailure&) {
    }
    output.error_line(kNoMemoryMessage);
    status = 1;
  }
  output.flush();
  return status;
}

}  // namespace

int run_program(std::FILE* in, std::FILE* out, std::FILE* err) {
  try {
    return run_program_checked(in, out, err);
  } catch (const std::bad_alloc&) {
    ConsoleOutput(out, err).error_line(kNoMemoryMessage);
    return 1;
  }
}

}  // namespace kovral
