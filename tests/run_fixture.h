// In-process test support: the gases of the tests, meshes built from node
// lists, the console lines a phase shows, and the stop or failure an action
// ends with.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/run_messages.h"
#include "bfile_builder.h"
#include "files/bfile_reader.h"
#include "gas/gas_data.h"
#include "surface/mesh.h"
#include "text/failures.h"

namespace kovral_test {

// Two gas descriptions of the tests: constant cp, and an air polynomial
// with a nonzero reference state.
inline kovral::GasData constant_cp_gas() {
  kovral::GasData g;
  g.RGAS = 287.0f;
  g.CPPOL = {1004.5f, 0, 0, 0, 0};
  g.PSTD = 101325.0f;
  g.TSTD = 288.15f;
  g.HSTD = 0.0f;
  g.SSTD = 0.0f;
  return g;
}

inline kovral::GasData air_gas() {
  kovral::GasData g;
  g.RGAS = 287.1f;
  g.CPPOL = {1030.5f, -0.19975f, 3.9734e-4f, 0, 0};
  g.PSTD = 1.0e5f;
  g.TSTD = 293.15f;
  g.HSTD = 2.95e5f;
  g.SSTD = 6800.0f;
  return g;
}

// The console lines the B file reader's progress gives, as the run shows
// them, and the record lines it reports with values left.
struct ShownLines {
  std::vector<std::string> lines;
  std::vector<long> values_left;
  kovral::BFileProgress progress(kovral::Layout layout) {
    return {[this](const kovral::Headings& headings) {
              for (const std::string& line : kovral::heading_lines(headings)) lines.push_back(line);
            },
            [this, layout](std::int32_t first, std::int32_t second) {
              lines.push_back(kovral::count_line(layout, first, second));
            },
            [this](long line) { values_left.push_back(line); }};
  }
};

// The value of type Ending that `action` throws, or nothing.
template <class Ending, class Action>
std::optional<Ending> ending_of(Action action) {
  try {
    action();
  } catch (const Ending& ending) {
    return ending;
  }
  return std::nullopt;
}

// The stop that `action` ends with, or nothing when it ends without one.
template <class Action>
std::optional<kovral::RunStop> stop_of(Action action) {
  return ending_of<kovral::RunStop>(action);
}

// The fatal failure that `action` ends with, or nothing.
template <class Action>
std::optional<kovral::FatalFailure> failure_of(Action action) {
  return ending_of<kovral::FatalFailure>(action);
}

// The node store and triangle list of a surface given by its nodes and its
// triangles (1-based node numbers).
inline void load_mesh(kovral::MeshStore& m, const std::vector<Node>& nodes,
                      const std::vector<std::array<int, 3>>& triangles) {
  m.NKNOT = static_cast<int>(nodes.size());
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const Node& n = nodes[k];
    m.XYZ[3 * k] = n.x;
    m.XYZ[3 * k + 1] = n.y;
    m.XYZ[3 * k + 2] = n.z;
    m.UVW[3 * k] = n.u;
    m.UVW[3 * k + 1] = n.v;
    m.UVW[3 * k + 2] = n.w;
    m.PN[k] = n.p;
    m.TN[k] = n.T;
    m.ETAT[k] = n.etat;
    m.TKE[k] = n.tke;
  }
  m.NTRIA = static_cast<int>(triangles.size());
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int c = 0; c < 3; ++c) m.ITRI[3 * t + c] = triangles[t][c];
}

// Elements [from, from + count) of an array of the run's data.
template <class Array>
auto slice(const Array& array, std::size_t from, std::size_t count) {
  using T = std::remove_cv_t<std::remove_reference_t<decltype(array.data()[0])>>;
  return std::vector<T>(array.data() + from, array.data() + from + count);
}

// Two values that agree, NaN agreeing with NaN (whatever its sign or payload).
inline bool same_value(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A free-format integer item: 12 columns, right-aligned.
inline std::string i12(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%12ld", value);
  return buffer;
}

}  // namespace kovral_test

namespace kovral {
// A stop as a failing test shows it.
inline void PrintTo(const RunStop& stop, std::ostream* os) {
  *os << "stop {";
  for (const std::string& line : stop.lines) *os << " \"" << line << "\"";
  *os << (stop.wait ? " wait" : " no wait") << ", stop text \"" << stop.stop_text << "\" }";
}
// The stop values of the phases, shown as the console would show them.
inline void PrintTo(const InvalidGas& f, std::ostream* os) { PrintTo(stop_for(f), os); }
inline void PrintTo(const SizeLimit& f, std::ostream* os) { PrintTo(stop_for(f), os); }
inline void PrintTo(const BadNodeNumber& f, std::ostream* os) { PrintTo(stop_for(f), os); }
inline void PrintTo(const MixoutNotConverged& f, std::ostream* os) { PrintTo(stop_for(f), os); }
inline void PrintTo(UndefinedSurface f, std::ostream* os) { PrintTo(stop_for(f), os); }
}  // namespace kovral
