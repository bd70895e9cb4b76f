// Reader of the B file: header (headings and gas description), zone line
// with the counts of the layout, node records and element records.
#pragma once

#include <cstdint>
#include <functional>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/layout.h"
#include "surface/mesh.h"
#include "text/line_source.h"

namespace kovral {

struct BFileOptions {
  Layout layout;
  bool short_time;  // the header has line 9 and the node records ten values
};

// What the B file gives besides the node store.
struct BFileHeader {
  Headings headings;
  GasData gas;
};

// What the reader reports as it reads, for the console: the headings, then
// the two counts of the zone line as they stand in it; and the first line of
// a node or element record that held values after the record's last, which
// the read leaves unread (a decimal comma reads as two values).
struct BFileProgress {
  std::function<void(const Headings& headings)> on_headings;
  std::function<void(std::int32_t first, std::int32_t second)> on_counts;
  std::function<void(long line)> on_values_left;
};

// A count of the zone line beyond the room of the node store: the first
// count (NI, or the nodes) or the second (NJ, or the elements).
struct SizeLimit {
  Layout layout;
  bool second;
  bool operator==(const SizeLimit&) const = default;
};

// A node number of an element outside 1..NKNOT.
struct BadNodeNumber {
  int element;  // 1-based
  std::int32_t node;
  bool operator==(const BadNodeNumber&) const = default;
};

// Reads the B file into `mesh` and gives its header. Reports the headings,
// the counts and the first record line with values left through `progress`
// as it reads them; stops the run on
// invalid gas data (InvalidGas), a size limit (SizeLimit) or a node number
// outside the node store (BadNodeNumber).
BFileHeader read_bfile(LineSource& file, BFileOptions options, MeshStore& mesh, const BFileProgress& progress = {});

}  // namespace kovral
