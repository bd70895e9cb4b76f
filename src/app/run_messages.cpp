/*
 * Builds the console lines that report a run's progress, and turns each stop value a phase throws
 * into the RunStop the driver shows. Each layout has its own count label and limit messages. Each
 * stop_for chooses the stop's text and whether it comes at once or after the final wait.
 * run_showing_stops nests one try block per stop value, so a phase only has to throw its value.
 */
#include "app/run_messages.h"

#include "text/failures.h"
#include "text/text_records.h"

namespace kovral {
namespace {

// How the console names the counts of a layout's zone line, and the
// messages of their limits.
struct LayoutWords {
  // Written before the two counts of the zone line.
  const char* count_label;
  const char* first_limit;
  const char* second_limit;
};

LayoutWords layout_words(Layout layout) {
  switch (layout) {
    case Layout::structured_grid: return {"NI,NJ: ", "PARAMETER IX ZU KLEIN", "PARAMETER JX ZU KLEIN"};
    // Both counts of the quadrilateral layout share one limit message.
    case Layout::quadrilaterals: return {"NKNOT,NQUAD: ", "PARAMETER IX*JX ZU KLEIN", "PARAMETER IX*JX ZU KLEIN"};
    case Layout::triangles: return {"NKNOT,NTRIA: ", "PARAMETER IX*JX   ZU KLEIN", "PARAMETER IX*JX*2 ZU KLEIN"};
  }
  // Reached only with a value outside the enumeration, which gives empty words.
  return {"", "", ""};
}

const char* undefined_words(UndefinedSurface f) {
  switch (f) {
    case UndefinedSurface::no_triangles: return "KEINE DREIECKE";
    case UndefinedSurface::no_mass_flow: return "MASSENSTROM NULL";
    case UndefinedSurface::no_area: return "FLAECHE NULL";
    case UndefinedSurface::invalid_means: return "MITTELWERTE UNGUELTIG";
  }
  return "";
}

}  // namespace

std::vector<std::string> heading_lines(const Headings& headings) {
  return {FreeLine().text("TEXTM1: ").text(headings.TEXTM1).record(),
          FreeLine().text("TEXTM2: ").text(headings.TEXTM2).record()};
}

std::string count_line(Layout layout, std::int32_t first, std::int32_t second) {
  return FreeLine().text(layout_words(layout).count_label).integer(first).integer(second).record();
}

std::string pass_line(float hD) { return FreeLine().text("HD").real(hD).record(); }

std::string reversible_enthalpy_line(float hS) { return FreeLine().text("HS").real(hS).record(); }

// printable keeps control bytes of the file name out of the note.
std::string values_left_note(int unit, const std::string& file, long line) {
  return "kovral: unit " + std::to_string(unit) + ", file " + printable(file) + ", line " + std::to_string(line) +
         ": values after the record's last were not read (a decimal comma or a value too many?)";
}

// Shows H, HX and TX on one line and carries the stop text TFUN, which show_stop writes to
// standard error after the lines.
RunStop stop_for(const TfunFailure& f) {
  return {{FreeLine().text("TFUN: H,HX,TX").real(f.H).real(f.HX).real(f.TX).record()}, true, "TFUN"};
}

RunStop stop_for(const InvalidGas& f) {
  return RunStop::after_wait(FreeLine().text("GASDATEN UNGUELTIG: ").text(f.member).record());
}

RunStop stop_for(const SizeLimit& f) {
  const LayoutWords words = layout_words(f.layout);
  // For example, a triangles file with too many elements, rather than nodes, gives "PARAMETER
  // IX*JX*2 ZU KLEIN".
  return RunStop::after_wait(FreeLine().text(f.second ? words.second_limit : words.first_limit).record());
}

RunStop stop_for(const BadNodeNumber& f) {
  return RunStop::after_wait(FreeLine().text("ELEMENT,KNOTEN: ").integer(f.element).integer(f.node).record());
}

RunStop stop_for(const BadTriangle& f) {
  return RunStop::after_wait(FreeLine().text("DREIECK N,PM,TM: ").integer(f.triangle).real(f.pm).real(f.Tm).record());
}

RunStop stop_for(const MixoutNotConverged& f) {
  FreeLine line;
  // A surface failure names only the passes; a short-time failure adds the triangle's number.
  // Either way the stop comes without the wait.
  if (f.surface) {
    line.text("FLM IZAE ").integer(f.passes);
  } else {
    line.text("KZM IZAE,N").integer(f.passes).integer(f.triangle);
  }
  return RunStop::at_once(line.record());
}

RunStop stop_for(UndefinedSurface f) { return RunStop::after_wait(FreeLine().text(undefined_words(f)).record()); }

namespace {

// Runs `phases` inside one try block for each stop value, the first value's
// outermost: a stop value of any of them comes out as its RunStop, which the
// outer blocks let pass.
template <typename Value, typename... More>
void run_turning_into_stops(const std::function<void()>& phases) {
  // Each level peels one type off the list, and only the innermost level runs the phases.
  try {
    if constexpr (sizeof...(More) == 0) {
      phases();
    } else {
      run_turning_into_stops<More...>(phases);
    }
  } catch (const Value& value) {
    // For example, a BadTriangle is caught in the fifth block from the outside, and its RunStop
    // passes the two blocks around it.
    throw stop_for(value);
  }
}

}  // namespace

void run_showing_stops(const std::function<void()>& phases) {
  // A stop value left out of this list escapes unchanged and ends the run as an internal error.
  run_turning_into_stops<TfunFailure, InvalidGas, SizeLimit, BadNodeNumber, BadTriangle, MixoutNotConverged,
                         UndefinedSurface>(phases);
}

}  // namespace kovral
