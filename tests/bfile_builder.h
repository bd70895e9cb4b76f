// B files for tests, built field by field in the columns the reader expects:
// the header (headings and gas description), the zone line of a layout, node
// records and element records.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "surface/layout.h"

namespace kovral_test {

// The header fields as they stand in the file; each is placed right-aligned
// in its 15 columns unless it is already 15 characters or longer.
struct GasFields {
  std::string RGAS = "2.8700000E+02";
  std::array<std::string, 5> CPPOL = {"1.0045000E+03", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00",
                                      "0.0000000E+00"};
  std::array<std::string, 4> REF = {"1.0132500E+05", "2.8815000E+02", "0.0000000E+00",
                                    "0.0000000E+00"};  // PSTD, TSTD, HSTD, SSTD
  std::string PRTUR = "9.0000000E-01";
  std::string SIGMAK = "1.0000000E+00";
};

inline std::string field15(const std::string& value) {
  return value.size() >= 15 ? value : std::string(15 - value.size(), ' ') + value;
}

// A text of exactly `width` characters: cut, or padded with blanks.
inline std::string label(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

inline std::string heading_line(const std::string& name, const std::string& heading) {
  return label("DATASETAUXDATA " + name + "=\"", 23) + label(heading, 40) + "\"\n";
}

inline std::string value_line(const std::string& name, const std::vector<std::string>& values) {
  std::string line = label("DATASETAUXDATA " + name + "=\"", 38);
  for (const std::string& v : values) line += field15(v);
  return line + "\"\n";
}

// Lines 1 to 8 (and 9 with the turbulence columns).
inline std::string header_text(const GasFields& gas = {}, bool ikzm = false,
                               const std::string& heading1 = "Austritt Stufe 1",
                               const std::string& heading2 = "Testfall") {
  std::string text = "TITLE = \"KOVRAL\"\n";
  text += "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"P\" \"T\"\n";
  text += "TEXT X=0 Y=0 T=\"Testnetz\"\n";
  text += heading_line("TEXTM1", heading1);
  text += heading_line("TEXTM2", heading2);
  text += value_line("RGAS", {gas.RGAS});
  text += value_line("CPPOL", {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]});
  text += value_line("PSTD,TSTD,HSTD,SSTD", {gas.REF[0], gas.REF[1], gas.REF[2], gas.REF[3]});
  if (ikzm) text += value_line("PRTUR,SIGMAK", {gas.PRTUR, gas.SIGMAK});
  return text;
}

inline std::string i5(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%5ld", value);
  return buffer;
}

// The zone line of a layout with its two counts in their columns: a grid
// 16-20 and 24-28, quadrilaterals 35-39 and 43-47, triangles 30-34 and 38-42.
inline std::string zone_line(kovral::Layout layout, long first, long second) {
  switch (layout) {
    case kovral::Layout::structured_grid: return "ZONE F=POINT I=" + i5(first) + " J=" + i5(second) + "\n";
    case kovral::Layout::quadrilaterals:
      return "ZONE F=FEPOINT ET=QUADRILATERAL N=" + i5(first) + " E=" + i5(second) + "\n";
    case kovral::Layout::triangles: return "ZONE F=FEPOINT ET=TRIANGLE N=" + i5(first) + " E=" + i5(second) + "\n";
  }
  return "";
}

// One node: x, y, z, u, v, w, p, T and, with the turbulence columns, ETAT, TKE.
struct Node {
  float x = 0, y = 0, z = 0, u = 0, v = 0, w = 0, p = 1.0e5f, T = 300.0f, etat = 0, tke = 0;
};

inline std::string real_text(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

inline std::string node_line(const Node& n, bool ikzm) {
  std::string line = real_text(n.x) + " " + real_text(n.y) + " " + real_text(n.z) + " " + real_text(n.u) + " " +
                     real_text(n.v) + " " + real_text(n.w) + " " + real_text(n.p) + " " + real_text(n.T);
  if (ikzm) line += " " + real_text(n.etat) + " " + real_text(n.tke);
  return line + "\n";
}

inline std::string element_line(const std::vector<int>& numbers) {
  std::string line;
  for (int n : numbers) line += " " + std::to_string(n);
  return line + "\n";
}

// A whole B file of triangles.
inline std::string triangle_bfile(const std::vector<Node>& nodes, const std::vector<std::vector<int>>& triangles,
                                  bool ikzm, const GasFields& gas = {},
                                  const std::string& heading1 = "Austritt Stufe 1",
                                  const std::string& heading2 = "Testfall") {
  std::string text = header_text(gas, ikzm, heading1, heading2);
  text += zone_line(kovral::Layout::triangles, static_cast<long>(nodes.size()), static_cast<long>(triangles.size()));
  for (const Node& n : nodes) text += node_line(n, ikzm);
  for (const auto& t : triangles) text += element_line(t);
  return text;
}

}  // namespace kovral_test
