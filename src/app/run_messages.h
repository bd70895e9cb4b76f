// The console records of a run besides the dialogue's: the echo of the B
// file, the progress of the final averaging, and every stop with its lines,
// its wait and its stop text. The phases below the run driver throw what
// stops them as small values (a bad triangle, an iteration that has not
// converged, ...); this is where each becomes what the console shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/bfile_reader.h"
#include "files/headings.h"
#include "gas/gas_properties.h"
#include "gas/gas_stop.h"
#include "surface/layout.h"
#include "surface/surface_stops.h"

namespace kovral {

// A stop: the console lines it shows (free-format records), then the final
// wait when `wait` is set, then its stop text on standard error when it has
// one; exit status 1.
struct RunStop {
  std::vector<std::string> lines;
  bool wait = false;
  std::string stop_text;

  bool operator==(const RunStop&) const = default;

  // A console line, the wait and the stop (a size limit, invalid data).
  static RunStop after_wait(std::string line) { return {{std::move(line)}, true, ""}; }
  // A console line and the stop without waiting (an iteration that does
  // not converge).
  static RunStop at_once(std::string line) { return {{std::move(line)}, false, ""}; }
  // Console lines and a stop text, without waiting (a refused answer).
  static RunStop with_text(std::string stop_text, std::vector<std::string> lines = {}) {
    return {std::move(lines), false, std::move(stop_text)};
  }
};

// The echo of the B file: its two headings, then the counts of its zone line.
std::vector<std::string> heading_lines(const Headings& headings);
std::string count_line(Layout layout, std::int32_t first, std::int32_t second);

// The progress of the final averaging: the enthalpy of each pass of the
// mixed-out iteration, then the reversible enthalpy.
std::string pass_line(float hD);
std::string reversible_enthalpy_line(float hS);

// The note on standard error on the first line of a B file whose record
// held values after its last, which were not read.
std::string values_left_note(int unit, const std::string& file, long line);

// What each stop of a phase shows.
RunStop stop_for(const TfunFailure& f);
RunStop stop_for(const InvalidGas& f);
RunStop stop_for(const SizeLimit& f);
RunStop stop_for(const BadNodeNumber& f);
RunStop stop_for(const BadTriangle& f);
RunStop stop_for(const MixoutNotConverged& f);
RunStop stop_for(UndefinedSurface f);

// Runs `phases`; a stop value that one of them throws comes out as the
// RunStop that shows it.
void run_showing_stops(const std::function<void()>& phases);

}  // namespace kovral
