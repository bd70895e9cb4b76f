#include "files/bfile_reader.h"

#include <algorithm>

#include "gas/gas_stop.h"
#include "surface/limits.h"
#include "text/text_records.h"

namespace kovral {
namespace {

// The next line of the file, with the cursor past its first columns.
RecordCursor line_after(LineSource& file, int columns) {
  RecordCursor record(file);
  record.skip(columns);
  return record;
}

BFileHeader read_header(LineSource& file, bool short_time) {
  BFileHeader header;
  for (int line = 1; line <= 3; ++line) skip_line(file);
  header.headings.TEXTM1 = line_after(file, 23).text(kHeadingLength);
  header.headings.TEXTM2 = line_after(file, 23).text(kHeadingLength);
  GasData& gas = header.gas;
  gas.RGAS = line_after(file, 38).e15_0();
  RecordCursor line7 = line_after(file, 38);
  for (float& c : gas.CPPOL) c = line7.e15_0();
  RecordCursor line8 = line_after(file, 38);
  gas.PSTD = line8.e15_0();
  gas.TSTD = line8.e15_0();
  gas.HSTD = line8.e15_0();
  gas.SSTD = line8.e15_0();
  if (short_time) {
    RecordCursor line9 = line_after(file, 38);
    gas.PRTUR = line9.e15_0();
    gas.SIGMAK = line9.e15_0();
  }
  return header;
}

// Where the zone line of a layout holds its two counts, and their limits.
struct ZoneLayout {
  int skip_before_first;  // TR columns before the first count
  int first_limit, second_limit;
};

ZoneLayout zone_layout(Layout layout) {
  switch (layout) {
    case Layout::structured_grid: return {15, IX, JX};
    case Layout::quadrilaterals: return {34, kMaxNodes, kMaxQuads};
    case Layout::triangles: return {29, kMaxNodes, kMaxTriangles};
  }
  return {};
}

void read_zone_line(LineSource& file, Layout layout, MeshStore& mesh, const BFileProgress& progress) {
  const ZoneLayout zone_fields = zone_layout(layout);
  RecordCursor zone(file);
  zone.skip(zone_fields.skip_before_first);
  std::int32_t first = zone.i5();
  zone.skip(3);
  std::int32_t second = zone.i5();
  if (progress.on_counts) progress.on_counts(first, second);
  if (first > zone_fields.first_limit) throw SizeLimit{layout, false};
  if (second > zone_fields.second_limit) throw SizeLimit{layout, true};
  // A count below zero reads no record and forms no element, like zero.
  first = std::max(first, 0);
  second = std::max(second, 0);
  switch (layout) {
    case Layout::structured_grid:
      mesh.NI = first;
      mesh.NJ = second;
      return;
    case Layout::quadrilaterals:
      mesh.NKNOT = first;
      mesh.NQUAD = second;
      return;
    case Layout::triangles:
      mesh.NKNOT = first;
      mesh.NTRIA = second;
      return;
  }
}

// Reports the first record line of the file that held values after the
// record's last.
class ValuesLeft {
 public:
  ValuesLeft(const LineSource& file, const BFileProgress& progress) : file_(file), progress_(progress) {}
  void after_record(bool values_left) {
    if (!values_left || reported_) return;
    reported_ = true;
    if (progress_.on_values_left) progress_.on_values_left(file_.line_number());
  }

 private:
  const LineSource& file_;
  const BFileProgress& progress_;
  bool reported_ = false;
};

// One node record: 8 values, or 10 with the turbulence columns. Gives
// whether its last line held values after them.
bool read_node_record(LineSource& file, int values, float* const (&targets)[10]) {
  FreeItem items[10];
  for (int i = 0; i < values; ++i) items[i] = FreeItem::of(*targets[i]);
  return read_free(file, std::span<FreeItem>(items, static_cast<std::size_t>(values)));
}

// Node k's record into the node store; the records of a structured grid
// come with I fastest, in the order of the node numbers.
void read_node_records(LineSource& file, int values, int nodes, MeshStore& mesh, ValuesLeft& left) {
  prepare_nodes(mesh, nodes, values == 10);
  for (int k = 0; k < nodes; ++k) {
    float* const targets[10] = {&mesh.XYZ[3 * k],     &mesh.XYZ[3 * k + 1], &mesh.XYZ[3 * k + 2], &mesh.UVW[3 * k],
                                &mesh.UVW[3 * k + 1], &mesh.UVW[3 * k + 2], &mesh.PN[k],          &mesh.TN[k],
                                &mesh.ETAT[k],        &mesh.TKE[k]};
    left.after_record(read_node_record(file, values, targets));
  }
}

void read_element_records(LineSource& file, FixedArray<std::int32_t>& numbers, int count, int corners,
                          ValuesLeft& left) {
  numbers.prepare(static_cast<std::size_t>(corners) * static_cast<std::size_t>(count));
  FreeItem items[4];
  for (int e = 0; e < count; ++e) {
    for (int c = 0; c < corners; ++c) items[c] = FreeItem::of(numbers[corners * e + c]);
    left.after_record(read_free(file, std::span<FreeItem>(items, static_cast<std::size_t>(corners))));
  }
}

// The first node number outside 1..NKNOT, in element and corner order, ends
// the run: such a number would name no node of the store.
void check_node_numbers(const std::int32_t* numbers, int count, int corners, std::int32_t NKNOT) {
  for (int e = 0; e < count; ++e) {
    for (int c = 0; c < corners; ++c) {
      std::int32_t n = numbers[corners * e + c];
      if (n < 1 || n > NKNOT) throw BadNodeNumber{e + 1, n};
    }
  }
}

void read_records(LineSource& file, BFileOptions options, MeshStore& mesh, const BFileProgress& progress) {
  const int values = options.short_time ? 10 : 8;
  ValuesLeft left(file, progress);
  switch (options.layout) {
    case Layout::structured_grid: read_node_records(file, values, mesh.NI * mesh.NJ, mesh, left); return;
    case Layout::quadrilaterals:
      read_node_records(file, values, mesh.NKNOT, mesh, left);
      read_element_records(file, mesh.IQUAD, mesh.NQUAD, 4, left);
      check_node_numbers(mesh.IQUAD.data(), mesh.NQUAD, 4, mesh.NKNOT);
      return;
    case Layout::triangles:
      read_node_records(file, values, mesh.NKNOT, mesh, left);
      read_element_records(file, mesh.ITRI, mesh.NTRIA, 3, left);
      check_node_numbers(mesh.ITRI.data(), mesh.NTRIA, 3, mesh.NKNOT);
      return;
  }
}

}  // namespace

BFileHeader read_bfile(LineSource& file, BFileOptions options, MeshStore& mesh, const BFileProgress& progress) {
  BFileHeader header = read_header(file, options.short_time);
  if (progress.on_headings) progress.on_headings(header.headings);
  check_gas_description(header.gas, options.short_time);
  read_zone_line(file, options.layout, mesh, progress);
  read_records(file, options, mesh, progress);
  return header;
}

}  // namespace kovral
