/*
 * Reads a B file in one forward pass: three unread lines, the two headings, the gas description
 * (one more line when IKZM is 1), the zone line with the two counts, then the node records and,
 * for ITYP 1 or 2, the element records. Each step reads the next lines of the same LineSource, so
 * the calls must keep this order. The gas data are checked before the zone line is read, so bad
 * gas data stop the run before any count is echoed. Every stop goes through stop_with_message,
 * which shows its line, waits for a key and ends the run.
 */
#include "averaging/bfile_reader.h"

#include <algorithm>
#include <cmath>

#include "averaging/dialogue.h"
#include "averaging/text_records.h"

namespace kovral {
namespace {

// The next line of the file, with the cursor past its first columns.
RecordCursor line_after(LineSource& file, int columns) {
  RecordCursor record(file);
  // The label columns of the line are passed over, so the first read starts at the value field.
  record.skip(columns);
  return record;
}

void read_header(RunState& state, LineSource& file) {
  // The three lines before the first heading are passed over unread.
  for (int line = 1; line <= 3; ++line) skip_line(file);
  state.TEXTM1 = line_after(file, 23).text(kHeadingLength);
  state.TEXTM2 = line_after(file, 23).text(kHeadingLength);
  GASDAT& gas = state.gas;
  // The gas lines carry their values after 38 label columns, the heading lines after 23.
  gas.RGAS = line_after(file, 38).e15_0();
  RecordCursor line7 = line_after(file, 38);
  // One line fills every coefficient of CPPOL in turn.
  for (float& c : gas.CPPOL) c = line7.e15_0();
  RecordCursor line8 = line_after(file, 38);
  gas.PSTD = line8.e15_0();
  gas.TSTD = line8.e15_0();
  gas.HSTD = line8.e15_0();
  gas.SSTD = line8.e15_0();
  // The turbulence line exists only with IKZM 1; otherwise PRTUR and SIGMAK are not assigned here.
  if (state.answers.IKZM == 1) {
    RecordCursor line9 = line_after(file, 38);
    gas.PRTUR = line9.e15_0();
    gas.SIGMAK = line9.e15_0();
  }
}

// Where the zone line holds its two counts and the limit and stop line of each, chosen by the
// layout.
struct ZoneLayout {
  int skip_before_first;  // TR columns before the first count
  const char* count_label;
  int first_limit, second_limit;
  const char* first_message;
  const char* second_message;
};

// ITYP 0 holds NI and NJ under the grid limits IX and JX; 1 holds nodes and quadrilaterals; any
// other value is read as triangles.
ZoneLayout zone_layout(int ITYP) {
  switch (ITYP) {
    case 0:
      return {15, "NI,NJ: ", IX, JX, "PARAMETER IX ZU KLEIN", "PARAMETER JX ZU KLEIN"};
    case 1:
      return {34, "NKNOT,NQUAD: ", kMaxNodes, kMaxQuads, "PARAMETER IX*JX ZU KLEIN",
              "PARAMETER IX*JX ZU KLEIN"};
    default:
      return {29, "NKNOT,NTRIA: ", kMaxNodes, kMaxTriangles, "PARAMETER IX*JX   ZU KLEIN",
              "PARAMETER IX*JX*2 ZU KLEIN"};
  }
}

void read_zone_line(RunState& state, LineSource& file) {
  const ZoneLayout layout = zone_layout(state.answers.ITYP);
  RecordCursor zone(file);
  // With ITYP 0 the first count sits in columns 16 to 20 (15 skipped, i5 reads five), three
  // columns are skipped, and the second sits in 24 to 28.
  zone.skip(layout.skip_before_first);
  std::int32_t first = zone.i5();
  zone.skip(3);
  std::int32_t second = zone.i5();
  // The counts are echoed before the limits are checked, so the console shows the value that stops
  // the run.
  state.console.output.line(FreeLine().text(layout.count_label).integer(first).integer(second).record());
  // The first limit is checked first: when both counts are too large only the first message is
  // shown.
  if (first > layout.first_limit) stop_with_message(state.console, FreeLine().text(layout.first_message).record());
  if (second > layout.second_limit) stop_with_message(state.console, FreeLine().text(layout.second_message).record());
  // A count below zero reads no record and forms no element, like zero.
  first = std::max(first, 0);
  second = std::max(second, 0);
  MeshStore& mesh = state.mesh;
  switch (state.answers.ITYP) {
    case 0: mesh.NI = first; mesh.NJ = second; break;
    case 1: mesh.NKNOT = first; mesh.NQUAD = second; break;
    default: mesh.NKNOT = first; mesh.NTRIA = second; break;
  }
}

// One node record: 8 values, or 10 with the turbulence columns.
void read_node_record(LineSource& file, int values, float* targets[10]) {
  // Only the first `values` targets are read; the last two are the turbulence columns.
  FreeItem items[10];
  for (int i = 0; i < values; ++i) items[i] = FreeItem::of(*targets[i]);
  read_free(file, std::span<FreeItem>(items, static_cast<std::size_t>(values)));
}

void read_nodes(RunState& state, LineSource& file) {
  MeshStore& mesh = state.mesh;
  // Ten values per node with the turbulence columns, eight without.
  const int values = state.answers.IKZM == 1 ? 10 : 8;
  float* targets[10];
  if (state.answers.ITYP == 0) {
    for (int J = 1; J <= mesh.NJ; ++J) {
      for (int I = 1; I <= mesh.NI; ++I) {
        // All ten targets are set, even when only eight values are read.
        for (int v = 0; v < 10; ++v) targets[v] = &mesh.grid(v, I, J);
        read_node_record(file, values, targets);
      }
    }
    return;
  }
  for (int k = 0; k < mesh.NKNOT; ++k) {
    // Node record order: x, y, z, three velocity components, pressure, temperature, then ETAT and
    // TKE, read only with turbulence.
    float* node[10] = {&mesh.XYZ[3 * k], &mesh.XYZ[3 * k + 1], &mesh.XYZ[3 * k + 2],
                       &mesh.UVW[3 * k], &mesh.UVW[3 * k + 1], &mesh.UVW[3 * k + 2],
                       &mesh.PN[k],      &mesh.TN[k],          &mesh.ETAT[k],
                       &mesh.TKE[k]};
    read_node_record(file, values, node);
  }
}

// The numbers are stored flat with the corners of one element side by side; triangle e = 2 uses
// entries 6, 7 and 8.
void read_element_records(LineSource& file, std::int32_t* numbers, int count, int corners) {
  FreeItem items[4];
  for (int e = 0; e < count; ++e) {
    for (int c = 0; c < corners; ++c) items[c] = FreeItem::of(numbers[corners * e + c]);
    read_free(file, std::span<FreeItem>(items, static_cast<std::size_t>(corners)));
  }
}

// The first node number outside 1..NKNOT, in element and corner order, ends
// the run: such a number would name no node of the store.
void check_node_numbers(RunState& state, const std::int32_t* numbers, int count, int corners) {
  const MeshStore& mesh = state.mesh;
  // Every element record is read before this check, so the stop follows the whole element block.
  for (int e = 0; e < count; ++e) {
    for (int c = 0; c < corners; ++c) {
      std::int32_t n = numbers[corners * e + c];
      if (n < 1 || n > mesh.NKNOT)
        stop_with_message(state.console, FreeLine().text("ELEMENT,KNOTEN: ").integer(e + 1).integer(n).record());
    }
  }
}

void read_elements(RunState& state, LineSource& file) {
  MeshStore& mesh = state.mesh;
  // A structured grid (ITYP 0) has no element records.
  if (state.answers.ITYP == 1) {
    read_element_records(file, mesh.IQUAD.data(), mesh.NQUAD, 4);
    check_node_numbers(state, mesh.IQUAD.data(), mesh.NQUAD, 4);
  } else if (state.answers.ITYP == 2) {
    read_element_records(file, mesh.ITRI.data(), mesh.NTRIA, 3);
    check_node_numbers(state, mesh.ITRI.data(), mesh.NTRIA, 3);
  }
}

}  // namespace

void check_gas_data(Console& console, const GASDAT& gas, bool turbulence) {
  struct Member {
    const char* name;
    float value;
  };
  // The heat capacity at the reference temperature stands for the cp
  // polynomial: a zero or infinite cp leaves every temperature undefined.
  const float TSTD = gas.TSTD;
  // cp at TSTD: c1 + c2·TSTD + c3·TSTD².
  const float cp = gas.c1() + gas.c2() * TSTD + gas.c3() * TSTD * TSTD;
  const Member members[] = {{"RGAS", gas.RGAS},
                            {"PSTD", gas.PSTD},
                            {"TSTD", TSTD},
                            {"CPPOL", std::isfinite(cp) ? cp : std::nanf("")},
                            {"PRTUR", gas.PRTUR},
                            {"SIGMAK", gas.SIGMAK}};
  // Without turbulence only the first four members are checked; the order of the table decides
  // which failure is shown.
  const int checked = turbulence ? 6 : 4;
  for (int i = 0; i < checked; ++i)
    if (!(members[i].value > 0.0f))
      stop_with_message(console, FreeLine().text("GASDATEN UNGUELTIG: ").text(members[i].name).record());
}

void read_bfile(RunState& state, LineSource& file) {
  read_header(state, file);
  state.console.output.line(FreeLine().text("TEXTM1: ").text(state.TEXTM1).record());
  state.console.output.line(FreeLine().text("TEXTM2: ").text(state.TEXTM2).record());
  check_gas_data(state.console, state.gas, state.answers.IKZM == 1);
  read_zone_line(state, file);
  read_nodes(state, file);
  read_elements(state, file);
}

void read_bfile(RunState& state) {
  FileLines file(kInputUnit, trimmed_name(state.names.b));
  // The B file is registered as an input, so that no output file opened later replaces it.
  state.files.add_input(*file.identity());
  read_bfile(state, file);
}

}  // namespace kovral
