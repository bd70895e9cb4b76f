// Reader of the B file: header (headings and gas description), zone line
// with the counts of the layout, node records and element records.
#pragma once

#include <functional>
#include <string>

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

// Receives each console line the reader shows (the headings and the counts).
using ShowLine = std::function<void(const std::string& record)>;

// Reads the B file into `mesh` and gives its header. Shows the headings and
// the counts through `show` as it reads them; stops the run (RunStop) on
// invalid gas data, a size limit or a node number outside the node store.
BFileHeader read_bfile(LineSource& file, BFileOptions options, MeshStore& mesh, const ShowLine& show);

}  // namespace kovral
