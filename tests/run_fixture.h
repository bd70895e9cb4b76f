// In-process test support: a run's data with its console captured, and the
// text of a B file built field by field in the columns the reader expects.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "averaging/line_source.h"
#include "averaging/output_file.h"
#include "averaging/run_state.h"
#include "program_run.h"

namespace kovral_fixture {

// The data of one run whose console reads `console_input` and writes into
// temporary files, so that a test can look at every line the run wrote.
class CapturedRun {
 public:
  explicit CapturedRun(std::string console_input = "\n")
      : out_(std::tmpfile()),
        err_(std::tmpfile()),
        input_(kovral::kConsoleInputUnit, "", std::move(console_input)),
        output_(out_, err_),
        state_(std::make_unique<kovral::RunState>(kovral::Console{input_, output_})) {}
  ~CapturedRun() {
    std::fclose(out_);
    std::fclose(err_);
  }
  CapturedRun(const CapturedRun&) = delete;
  CapturedRun& operator=(const CapturedRun&) = delete;

  kovral::RunState& state() { return *state_; }
  kovral::Console& console() { return state_->console; }

  // Everything written to standard output so far, line ends included.
  std::string console_text() {
    output_.flush();
    return contents(out_);
  }
  std::string error_text() {
    output_.flush();
    return contents(err_);
  }
  // The console lines without their CR LF.
  std::vector<std::string> console_lines() { return kovral_test::crlf_lines(console_text()); }
  // How many console lines the run has read (answers, waits).
  long console_lines_read() const { return input_.line_number(); }

 private:
  static std::string contents(std::FILE* file) {
    std::fflush(file);
    long size = std::ftell(file);
    std::string text(static_cast<std::size_t>(size), '\0');
    std::rewind(file);
    std::size_t got = std::fread(text.data(), 1, text.size(), file);
    text.resize(got);
    std::fseek(file, 0, SEEK_END);
    return text;
  }

  std::FILE* out_;
  std::FILE* err_;
  kovral::FileLines input_;
  kovral::ConsoleOutput output_;
  std::unique_ptr<kovral::RunState> state_;
};

// Two gas descriptions of the tests: constant cp, and an air polynomial
// with a nonzero reference state.
inline kovral::GASDAT constant_cp_gas() {
  kovral::GASDAT g;
  g.RGAS = 287.0f;
  g.CPPOL = {1004.5f, 0, 0, 0, 0};
  g.PSTD = 101325.0f;
  g.TSTD = 288.15f;
  g.HSTD = 0.0f;
  g.SSTD = 0.0f;
  return g;
}

inline kovral::GASDAT air_gas() {
  kovral::GASDAT g;
  g.RGAS = 287.1f;
  g.CPPOL = {1030.5f, -0.19975f, 3.9734e-4f, 0, 0};
  g.PSTD = 1.0e5f;
  g.TSTD = 293.15f;
  g.HSTD = 2.95e5f;
  g.SSTD = 6800.0f;
  return g;
}

// Elements [from, from + count) of an array of the run's data.
template <class Array>
auto slice(const Array& array, std::size_t from, std::size_t count) {
  using T = std::remove_cv_t<std::remove_reference_t<decltype(array.data()[0])>>;
  return std::vector<T>(array.data() + from, array.data() + from + count);
}

// A free-format integer item: 12 columns, right-aligned.
inline std::string i12(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%12ld", value);
  return buffer;
}

// ---------------------------------------------------------------------------
// B file text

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

// A text label of exactly `width` characters.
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

// The zone line of layout ITYP with its two counts in their columns:
// ITYP 0 columns 16-20 and 24-28, ITYP 1 35-39 and 43-47, ITYP 2 30-34 and 38-42.
inline std::string zone_line(int ITYP, long first, long second) {
  switch (ITYP) {
    case 0:
      return "ZONE F=POINT I=" + i5(first) + " J=" + i5(second) + "\n";
    case 1:
      return "ZONE F=FEPOINT ET=QUADRILATERAL N=" + i5(first) + " E=" + i5(second) + "\n";
    default:
      return "ZONE F=FEPOINT ET=TRIANGLE N=" + i5(first) + " E=" + i5(second) + "\n";
  }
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
  std::string line = real_text(n.x) + " " + real_text(n.y) + " " + real_text(n.z) + " " + real_text(n.u) +
                     " " + real_text(n.v) + " " + real_text(n.w) + " " + real_text(n.p) + " " +
                     real_text(n.T);
  if (ikzm) line += " " + real_text(n.etat) + " " + real_text(n.tke);
  return line + "\n";
}

inline std::string element_line(const std::vector<int>& numbers) {
  std::string line;
  for (int n : numbers) line += " " + std::to_string(n);
  return line + "\n";
}

}  // namespace kovral_fixture
