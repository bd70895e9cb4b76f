// How the run driver ends a run after an exception that no phase should let
// escape: its files closed, one line on standard error, status 70; never an
// abort.
#include "app/run_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/run_messages.h"
#include "files/units.h"
#include "program_run.h"

namespace {

// A value that is not in the list of stop values that become stops.
struct UnlistedStop {};

// The whole text written to a stream so far.
std::string text_of(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text.push_back(static_cast<char>(c));
  return text;
}

TEST(RunDriver, EscapingExceptionEndsTheRunWithAnInternalError) {
  struct Case {
    const char* name;
    void (*fail)();
    const char* message;
  };
  const Case cases[] = {
      {"StandardException", [] { throw std::logic_error("a broken promise"); },
       "kovral: internal error: a broken promise"},
      {"ControlBytesInItsText", [] { throw std::runtime_error("line\nbreak\033[2J"); },
       "kovral: internal error: line?break?[2J"},
      {"OtherValue", [] { throw 42; }, "kovral: internal error: unknown exception"},
      // As when a stop value is missing from the list that shows stops.
      {"UnlistedStopValue", [] { kovral::run_showing_stops([] { throw UnlistedStop{}; }); },
       "kovral: internal error: unknown exception"},
  };
  for (const Case& c : cases) {
    kovral_test::RunFolder folder;
    const std::string e_file = (folder / "caseE.dat").string();
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(in != nullptr && out != nullptr && err != nullptr);
    const int status = kovral::run_program(in, out, err, [&](kovral::RunState& state, kovral::Console& console) {
      console.output.line(" before");
      state.e_file.open(kovral::kEFileUnit, e_file, state.files);
      state.e_file.line(" written");
      c.fail();
    });
    EXPECT_EQ(status, 70) << c.name;
    EXPECT_EQ(text_of(out), " before\r\n") << c.name;
    EXPECT_EQ(text_of(err), std::string(c.message) + "\r\n") << c.name;
    // Closed: what was written before the exception is in the file.
    EXPECT_EQ(folder.read("caseE.dat"), " written\r\n") << c.name;
    for (std::FILE* stream : {in, out, err}) std::fclose(stream);
  }
}

}  // namespace
