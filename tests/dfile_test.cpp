// The D file: its 30 lines as a run from a B file writes them, and a run that
// starts from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "bfile_builder.h"
#include "program_run.h"

namespace fs = std::filesystem;
using namespace kovral_test;

namespace {

const std::string kBRun = "0\n0\ncaseB.plt\n2\n0\n\n";
const std::string kDRun = "1\n0\ncaseD.dat\n\n";

// The gas of the surfaces: constant cp and a nonzero reference state.
GasFields test_gas() {
  GasFields gas;
  gas.REF = {"1.0132500E+05", "2.8815000E+02", "2.8943500E+05", "6.8000000E+03"};
  return gas;
}

std::string surface_bfile(const std::vector<Node>& nodes, const std::vector<std::vector<int>>& triangles,
                          const GasFields& gas = test_gas()) {
  return triangle_bfile(nodes, triangles, false, gas, "Erste Ueberschrift", "Zweite Ueberschrift");
}

// A 3 by 3 grid of nodes on a surface x = f(y, z), split into 8 triangles
// whose area vectors all have a positive x component; the flow runs along x
// with a wake, a pressure and a temperature gradient.
std::string grid_surface(bool curved) {
  std::vector<Node> nodes;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      float y = 0.1f * i, z = 0.1f * j;
      float x = curved ? 2.0f * (y * y + z * z) : 0.0f;
      float u = (i == 1 ? 80.0f : 120.0f) + 5.0f * j;
      nodes.push_back({x, y, z, u, 3.0f * i, 10.0f + 4.0f * j, 98000.0f + (curved ? 2500.0f : 600.0f) * i + 300.0f * j,
                       300.0f + (i == 1 ? 8.0f : 0.0f) + 2.0f * j});
    }
  }
  std::vector<std::vector<int>> triangles;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      int a = 3 * j + i + 1, b = a + 1, c = a + 4, d = a + 3;
      triangles.push_back({a, b, c});
      triangles.push_back({c, d, a});
    }
  }
  return surface_bfile(nodes, triangles);
}

// The E15.7 fields of a value line, from column 33 on.
std::vector<double> values_of(const std::string& line) {
  std::vector<double> values;
  for (std::size_t column = 32; column + 15 <= line.size(); column += 15)
    values.push_back(std::strtod(line.substr(column, 15).c_str(), nullptr));
  return values;
}

struct TwoRuns {
  std::vector<std::string> b_run_e, d_run_e;
};

TwoRuns run_both_ways(const std::string& bfile) {
  RunFolder dir;
  write_bytes(dir / "caseB.plt", bfile);
  auto first = run_program_in(dir.path(), kBRun);
  EXPECT_EQ(first.status, 0) << first.err;
  TwoRuns runs;
  runs.b_run_e = crlf_lines(read_bytes(dir / "caseE.dat"));
  fs::remove(dir / "caseE.dat");
  std::string dfile = read_bytes(dir / "caseD.dat");
  auto second = run_program_in(dir.path(), kDRun);
  EXPECT_EQ(second.status, 0) << second.err;
  runs.d_run_e = crlf_lines(read_bytes(dir / "caseE.dat"));
  EXPECT_EQ(dfile, read_bytes(dir / "caseD.dat")) << "the D file must stay unchanged";
  EXPECT_FALSE(fs::exists(dir / "caseC.plt"));
  return runs;
}

void expect_close(const std::vector<std::string>& a, const std::vector<std::string>& b, int line, double relative) {
  auto x = values_of(a[line - 1]), y = values_of(b[line - 1]);
  ASSERT_EQ(x.size(), y.size()) << "line " << line;
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_NEAR(x[i], y[i], relative * std::max(1.0, std::fabs(x[i]))) << "line " << line << " value " << i;
}

TEST(DFileWriter, ThirtyLinesOfTheirLengthsInSingleByteText) {
  RunFolder dir;
  write_bytes(dir / "caseB.plt", grid_surface(false));
  auto run = run_program_in(dir.path(), kBRun);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = read_bytes(dir / "caseD.dat");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  auto lines = crlf_lines(text);
  const std::size_t lengths[30] = {63, 52, 72, 72, 1,  18, 47, 107, 1,  14, 92, 1,  77, 47, 1,
                                   31, 50, 47, 1,  35, 50, 77, 47,  47, 1,  35, 50, 47, 47, 47};
  ASSERT_EQ(lines.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;
    EXPECT_EQ(lines[i].find('\n'), std::string::npos) << "line " << i + 1;
  }
  EXPECT_EQ(lines[0],
            " Gewichtete Mittelwerte f\xFCr die bilanzgerechte Fl\xE4"
            "chenmittelung");
  EXPECT_EQ(lines[1], "Datei Name:                     caseD.dat           ");
  EXPECT_EQ(lines[2].substr(0, 32),
            "1. \xDC"
            "berschrift:                 ");
  EXPECT_EQ(lines[12].substr(0, 32),
            "Fl\xE4"
            "che in Komponenten:          ");
  EXPECT_EQ(lines[26], " ggf. bilanzgerecht   reversibel kurzzeitgemittelt");
  EXPECT_EQ(text.find('\xC3'), std::string::npos) << "umlauts must be single bytes";
  // Without the short-time averaging both sets carry the same means.
  EXPECT_EQ(lines[22].substr(32), lines[27].substr(32));
  EXPECT_EQ(lines[23].substr(32), lines[28].substr(32));
  // Lines 3 to 12 of the E file equal those of the D file.
  auto e_lines = crlf_lines(read_bytes(dir / "caseE.dat"));
  ASSERT_EQ(e_lines.size(), 26u);
  for (int i = 2; i < 12; ++i) EXPECT_EQ(e_lines[i], lines[i]) << "line " << i + 1;
}

TEST(DFileRoundTrip, PlaneSurfaceGivesTheSameFinalMeans) {
  TwoRuns runs = run_both_ways(grid_surface(false));
  ASSERT_EQ(runs.b_run_e.size(), 26u);
  ASSERT_EQ(runs.d_run_e.size(), 26u);
  for (int line : {3, 4, 7, 8, 11}) EXPECT_EQ(runs.b_run_e[line - 1], runs.d_run_e[line - 1]);
  for (int line : {14, 15, 16, 19, 20, 21}) expect_close(runs.b_run_e, runs.d_run_e, line, 2e-6);
  // The coefficients compare small differences of the two states; they agree
  // to the digits the sums carry through the file.
  for (int line : {24, 25, 26}) expect_close(runs.b_run_e, runs.d_run_e, line, 1e-5);
}

TEST(DFileRoundTrip, CurvedSurfaceKeepsReversibleButNotIrreversibleMeans) {
  TwoRuns runs = run_both_ways(grid_surface(true));
  ASSERT_EQ(runs.d_run_e.size(), 26u);
  for (int line : {19, 20, 21}) expect_close(runs.b_run_e, runs.d_run_e, line, 1e-6);
  // The pressure force is rebuilt parallel to the area vector, so the
  // momentum flux and with it the mixed-out state change.
  EXPECT_NE(runs.b_run_e[13], runs.d_run_e[13]);
  EXPECT_NE(runs.b_run_e[14], runs.d_run_e[14]);
}

class DFileReader : public testing::Test {
 protected:
  void SetUp() override {
    write_bytes(dir_ / "caseB.plt", grid_surface(false));
    auto run = run_program_in(dir_.path(), kBRun);
    ASSERT_EQ(run.status, 0) << run.err;
    lines_ = crlf_lines(read_bytes(dir_ / "caseD.dat"));
    reference_e_ = read_bytes(dir_ / "caseE.dat");
    fs::remove(dir_ / "caseE.dat");
  }

  RunResult run_from(const std::vector<std::string>& lines, const std::string& line_end = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + line_end;
    write_bytes(dir_ / "caseD.dat", text);
    return run_program_in(dir_.path(), kDRun);
  }

  RunFolder dir_;
  std::vector<std::string> lines_;
  std::string reference_e_;
};

TEST_F(DFileReader, ReadsByPositionWhateverLabelsAndHeadingsHold) {
  auto changed = lines_;
  for (int line : {1, 5, 6, 9, 10, 12, 15, 16, 17, 19, 20, 21, 25, 26, 27}) changed[line - 1] = "anything at all, 1.5x";
  changed[1] = "Datei Name:                     otherD.dat";
  for (int line : {3, 4, 7, 8, 11, 13, 14, 18, 22, 23, 24, 28, 29, 30})
    changed[line - 1].replace(0, 32, std::string(32, '#'));
  changed.push_back("lines after the thirtieth are never read: x y z");
  auto run = run_from(changed, "\n");  // LF alone ends a line as well
  ASSERT_EQ(run.status, 0) << run.err;
  // Only the E file's own name line and headings of the report are the same
  // run's; every value is the one of the unchanged file.
  auto e_from_changed = crlf_lines(read_bytes(dir_ / "caseE.dat"));
  auto e_reference = crlf_lines(reference_e_);
  ASSERT_EQ(e_from_changed.size(), 26u);
  for (int line : {3, 4, 7, 8, 11, 19, 20, 21}) EXPECT_EQ(e_from_changed[line - 1], e_reference[line - 1]) << line;
}

TEST_F(DFileReader, ShortLineReadsBlanks) {
  auto changed = lines_;
  changed[3] = changed[3].substr(0, 40);  // TEXTM2 cut after 8 characters
  auto run = run_from(changed);
  ASSERT_EQ(run.status, 0) << run.err;
  auto e = crlf_lines(read_bytes(dir_ / "caseE.dat"));
  EXPECT_EQ(e[3].substr(32), "Zweite U" + std::string(32, ' '));
}

TEST_F(DFileReader, ReadsTheNonFiniteFormsItWrites) {
  auto changed = lines_;
  // The fifth cp coefficient is only carried: a NaN there reaches the E file.
  changed[7] = changed[7].substr(0, 32 + 4 * 15) + "            NaN";
  auto run = run_from(changed);
  ASSERT_EQ(run.status, 0) << run.err;
  auto e = crlf_lines(read_bytes(dir_ / "caseE.dat"));
  EXPECT_EQ(e[7].substr(32 + 4 * 15), "            NaN");
}

// A NaN read where it enters the means gives no report: the run stops with
// its message and the wait, and writes no E file.
TEST_F(DFileReader, NonFiniteMeansStopWithoutEFile) {
  auto changed = lines_;
  changed[29] = changed[29].substr(0, 32) + "            NaN";  // the entropy of the start state
  auto run = run_from(changed);
  EXPECT_EQ(run.status, 1) << run.err;
  const auto lines = crlf_lines(run.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " MITTELWERTE UNGUELTIG");
  EXPECT_EQ(lines.back(), kovral_test::kWait);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "caseE.dat"));
}

TEST_F(DFileReader, FatalFailures) {
  auto short_file = lines_;
  short_file.pop_back();
  auto early_end = run_from(short_file);
  EXPECT_EQ(early_end.status, 24);
  EXPECT_NE(early_end.err.find("end of file (24), unit 8, file caseD.dat"), std::string::npos) << early_end.err;

  auto letter = lines_;
  letter[13][40] = 'x';
  auto malformed = run_from(letter);
  EXPECT_EQ(malformed.status, 64);
  EXPECT_NE(malformed.err.find("input conversion error (64), unit 8, file caseD.dat"), std::string::npos);
  EXPECT_NE(malformed.err.find("line 14, columns 33-47"), std::string::npos) << malformed.err;
  EXPECT_FALSE(fs::exists(dir_ / "caseE.dat"));

  fs::remove(dir_ / "caseD.dat");
  auto missing = run_program_in(dir_.path(), kDRun);
  EXPECT_EQ(missing.status, 29);
  EXPECT_NE(missing.err.find("input file not found (29), unit 8, file caseD.dat"), std::string::npos) << missing.err;
}

// Sums that leave the means undefined, and gas data that make every value an
// infinity, stop the run before the start temperature is formed.
TEST_F(DFileReader, StopsOnUndefinedMeans) {
  struct Case {
    int line;
    std::string fields;
    std::string message;
  } cases[] = {
      {7, "  0.0000000E+00", " GASDATEN UNGUELTIG: RGAS"},
      {11, " -1.0132500E+05  2.8815000E+02  2.8943500E+05  6.8000000E+03", " GASDATEN UNGUELTIG: PSTD"},
      {11, "  1.0132500E+05            NaN  2.8943500E+05  6.8000000E+03", " GASDATEN UNGUELTIG: TSTD"},
      {8, "  0.0000000E+00  0.0000000E+00  0.0000000E+00  0.0000000E+00  0.0000000E+00", " GASDATEN UNGUELTIG: CPPOL"},
      {8, "       Infinity  0.0000000E+00  0.0000000E+00  0.0000000E+00  0.0000000E+00", " GASDATEN UNGUELTIG: CPPOL"},
      {14, "  0.0000000E+00", " MASSENSTROM NULL"},
      {14, "       Infinity", " MASSENSTROM NULL"},
      {13, "  0.0000000E+00  0.0000000E+00  0.0000000E+00", " FLAECHE NULL"},
  };
  for (const Case& c : cases) {
    auto changed = lines_;
    changed[c.line - 1] = changed[c.line - 1].substr(0, 32) + c.fields;
    auto run = run_from(changed);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_NE(run.out.find(c.message + "\r\n" + kWait + "\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(" HD"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "caseE.dat"));
  }
}

// A gas whose cp falls to zero at 600 K: its enthalpy has a maximum there.
// Mixing turns kinetic energy into enthalpy beyond that maximum, so the
// temperature of the mixed-out state cannot be found.
TEST(DFileWriter, IsCompleteWhenTheFinalAveragingStops) {
  GasFields gas;
  gas.CPPOL = {"2.0000000E+03", "-3.3333333E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00"};
  gas.REF = {"1.0132500E+05", "2.8815000E+02", "0.0000000E+00", "0.0000000E+00"};
  std::vector<Node> nodes = {{0, 0, 0, 100, 0, 0, 1e5f, 599.9f},
                             {0, 1, 0, 100, 0, 0, 1e5f, 599.9f},
                             {0, 1, 1, 200, 0, 0, 1e5f, 599.9f},
                             {0, 0, 1, 200, 0, 0, 1e5f, 599.9f}};
  RunFolder dir;
  write_bytes(dir / "caseB.plt", surface_bfile(nodes, {{1, 2, 3}, {3, 4, 1}}, gas));
  write_bytes(dir / "caseE.dat", "an earlier report\r\n");
  auto run = run_program_in(dir.path(), kBRun);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "TFUN\r\n");
  std::size_t hd = run.out.find(" HD ");
  std::size_t message = run.out.find(" TFUN: H,HX,TX");
  ASSERT_NE(hd, std::string::npos);
  ASSERT_NE(message, std::string::npos);
  EXPECT_LT(hd, message);
  EXPECT_EQ(run.out.find(" HS"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 30), kWait + "\r\n");
  EXPECT_EQ(crlf_lines(read_bytes(dir / "caseD.dat")).size(), 30u);
  EXPECT_EQ(read_bytes(dir / "caseE.dat"), "an earlier report\r\n");
}

// A D file converted to UTF-8 is read by column all the same: the labels
// with umlauts grow by one byte and the fields are taken one column early.
TEST_F(DFileReader, ReadsUtf8FileByColumnWithoutConversion) {
  auto changed = lines_;
  for (int line : {3, 4, 13}) {
    std::string& text = changed[line - 1];
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        text.replace(i, 1, {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))});
        ++i;
      }
    }
  }
  auto run = run_from(changed);
  ASSERT_EQ(run.status, 0) << run.err;
  auto e = crlf_lines(read_bytes(dir_ / "caseE.dat"));
  // The heading is taken from the label's last blank on and loses its last
  // character.
  EXPECT_EQ(e[2].substr(32), " " + lines_[2].substr(32, 39));
}

}  // namespace
