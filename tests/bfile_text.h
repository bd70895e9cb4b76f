// Small B files for tests, written from node and element lists in the
// layout of triangles (layout 2).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "program_run.h"

namespace kovral_test {

// One node record: the eight values are written in declaration order, and etat and tke, which
// default to zero, follow only when turbulence is on.
struct TestNode {
  float x, y, z, u, v, w, p, T;
  float etat = 0.0f, tke = 0.0f;
};

// Texts pasted unchanged after the RGAS, CPPOL, P,T,H,S STD and PRTUR,SIGMAK labels of the header;
// the turbulence text is used only when that line is written.
struct TestGas {
  const char* rgas = "  2.8700000E+02";
  const char* cppol = "  1.0045000E+03  0.0000000E+00  0.0000000E+00  0.0000000E+00  0.0000000E+00";
  const char* reference = "  1.0132500E+05  2.8815000E+02  2.8943500E+05  6.8000000E+03";
  const char* turbulence = "  9.0000000E-01  1.0000000E+00";
};

inline std::string fixed_value(float v) {
  char buffer[32];
  // Nine significant digits bring any float back unchanged on reading, and the leading blank
  // separates values on a line; 1.5f gives " 1.5".
  std::snprintf(buffer, sizeof buffer, " %.9g", static_cast<double>(v));
  return buffer;
}

// A whole B file of layout 2; with `turbulence` the header has line 9 and
// each node record ten values.
inline std::string triangle_bfile(const std::vector<TestNode>& nodes, const std::vector<std::vector<int>>& triangles,
                                  bool turbulence, const TestGas& gas = {}) {
  // Every line ends in CRLF, header and records alike.
  std::string text = "TITLE = \"test\"\r\nVARIABLES = \"X\" \"Y\" \"Z\"\r\nTEXT\r\n";
  text += "TEXT X=5 Y=92 H=2 T = \"Erste Ueberschrift                      \"\r\n";
  text += "TEXT X=5 Y=89 H=2 T = \"Zweite Ueberschrift                     \"\r\n";
  text += std::string("TEXT X=5 Y=86 H=1 T = \"RGAS         = ") + gas.rgas + "\"\r\n";
  text += std::string("TEXT X=5 Y=84 H=1 T = \"CPPOL        = ") + gas.cppol + "\"\r\n";
  text += std::string("TEXT X=5 Y=82 H=1 T = \"P,T,H,S STD  = ") + gas.reference + "\"\r\n";
  if (turbulence) text += std::string("TEXT X=5 Y=80 H=1 T = \"PRTUR,SIGMAK = ") + gas.turbulence + "\"\r\n";
  char zone[64];
  // Counts are padded to five columns; larger counts widen the line.
  std::snprintf(zone, sizeof zone, "ZONE F=FEPOINT ET=TRIANGLE N=%5zu E=%5zu\r\n", nodes.size(), triangles.size());
  text += zone;
  for (const TestNode& n : nodes) {
    for (float v : {n.x, n.y, n.z, n.u, n.v, n.w, n.p, n.T}) text += fixed_value(v);
    if (turbulence) text += fixed_value(n.etat) + fixed_value(n.tke);
    text += "\r\n";
  }
  for (const auto& t : triangles) {
    // Node numbers go out exactly as given, each after one blank, without padding.
    for (int k : t) text += " " + std::to_string(k);
    text += "\r\n";
  }
  return text;
}

}  // namespace kovral_test
