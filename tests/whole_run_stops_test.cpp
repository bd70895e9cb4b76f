// Every stop in a whole run of the built program: the B file's size limits,
// its gas description and node numbers, and the triangle loop's triangles
// and surfaces whose means are undefined. Each shows its console lines and
// the wait, ends with status 1 and nothing on standard error, writes no
// output file and leaves the B file as it was.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bfile_builder.h"
#include "program_run.h"
#include "run_fixture.h"

namespace {

using kovral::Layout;
using namespace kovral_test;

struct WholeStopCase {
  const char* name;
  Layout layout;
  bool short_time;
  std::string bfile;
  std::vector<std::string> tail;  // the console lines after the two headings
};

void PrintTo(const WholeStopCase& c, std::ostream* os) { *os << c.name; }

// The answer that picks a layout in the dialogue.
int layout_answer(Layout layout) {
  switch (layout) {
    case Layout::structured_grid: return 0;
    case Layout::quadrilaterals: return 1;
    case Layout::triangles: return 2;
  }
  return -1;
}

Node flow_node(float y, float z, float u, float T) { return {0, y, z, u, 0, 0, 1.0e5f, T}; }

// Stops of the B file reader and of the gas check.
std::vector<WholeStopCase> reader_stops() {
  GasFields zero_tstd;
  zero_tstd.REF[1] = "0";
  GasFields zero_cp;
  zero_cp.CPPOL[0] = "0.0000000E+00";
  std::string outside = header_text() + zone_line(Layout::triangles, 3, 2);
  for (int k = 0; k < 3; ++k) outside += node_line({0, 1.0f * (k % 2), 1.0f * (k / 2), 50, 0, 0, 1.0e5f, 300}, false);
  outside += element_line({1, 2, 3}) + element_line({3, 2, 4});
  return {
      {"ExceededNodeLimit",
       Layout::quadrilaterals,
       false,
       header_text() + zone_line(Layout::quadrilaterals, 20001, 5),
       {" NKNOT,NQUAD: " + i12(20001) + i12(5), " PARAMETER IX*JX ZU KLEIN", kWait}},
      {"ZeroStandardTemperature",
       Layout::triangles,
       false,
       header_text(zero_tstd, false) + zone_line(Layout::triangles, 3, 1),
       {" GASDATEN UNGUELTIG: TSTD", kWait}},
      {"ZeroCpBeforeTheZoneLine",
       Layout::triangles,
       false,
       triangle_bfile({flow_node(0, 0, 100, 300), flow_node(1, 0, 110, 305), flow_node(0, 1, 90, 295)}, {{1, 2, 3}},
                      false, zero_cp),
       {" GASDATEN UNGUELTIG: CPPOL", kWait}},
      {"NodeNumberOutsideTheNodes",
       Layout::triangles,
       false,
       outside,
       {" NKNOT,NTRIA: " + i12(3) + i12(2), " ELEMENT,KNOTEN: " + i12(2) + i12(4), kWait}},
  };
}

// Stops of the triangle loop: a surface without triangles, a triangle whose
// mean temperature is not above zero, a surface without mass flow.
std::vector<WholeStopCase> loop_stops() {
  std::string thin = header_text({}, true) + zone_line(Layout::structured_grid, 1, 3);
  for (int J = 0; J < 3; ++J) thin += node_line({0, 0, 1.0f * J, 100, 0, 0, 1.0e5f, 300, 1.0e-3f, 5}, true);
  auto three_nodes = [](float T2, float u) {
    return node_line(flow_node(0, 0, u, 300), false) + node_line(flow_node(1, 0, u, T2), false) +
           node_line(flow_node(0, 1, u, 300), false);
  };
  auto triangle_file = [&](float T2, float u) {
    return header_text() + zone_line(Layout::triangles, 3, 1) + three_nodes(T2, u) + element_line({1, 2, 3});
  };
  return {
      {"ThinGridHasNoTriangle",
       Layout::structured_grid,
       true,
       thin,
       {" NI,NJ: " + i12(1) + i12(3), " KEINE DREIECKE", kWait}},
      {"GridWithoutPoints",
       Layout::structured_grid,
       false,
       header_text() + zone_line(Layout::structured_grid, 0, 5),
       {" NI,NJ: " + i12(0) + i12(5), " KEINE DREIECKE", kWait}},
      {"NegativeQuadrilateralCount",
       Layout::quadrilaterals,
       false,
       header_text() + zone_line(Layout::quadrilaterals, 3, -2) + three_nodes(300.0f, 10.0f),
       {" NKNOT,NQUAD: " + i12(3) + i12(-2), " KEINE DREIECKE", kWait}},
      {"ZeroMeanTemperature",
       Layout::triangles,
       false,
       triangle_file(-600.0f, 10.0f),
       {" NKNOT,NTRIA: " + i12(3) + i12(1), " DREIECK N,PM,TM: " + i12(1) + "   100000.0    " + "  0.0000000E+00",
        kWait}},
      {"NoMassFlow",
       Layout::triangles,
       false,
       triangle_file(300.0f, 0.0f),
       {" NKNOT,NTRIA: " + i12(3) + i12(1), " MASSENSTROM NULL", kWait}},
  };
}

std::vector<WholeStopCase> whole_stop_cases() {
  std::vector<WholeStopCase> cases = reader_stops();
  for (WholeStopCase& c : loop_stops()) cases.push_back(std::move(c));
  return cases;
}

class WholeRunStop : public testing::TestWithParam<WholeStopCase> {};

TEST_P(WholeRunStop, ShowsItsLinesWaitsAndStopsWithStatusOneBeforeAnyOutputFile) {
  const WholeStopCase& c = GetParam();
  RunFolder folder;
  folder.write("stopB.plt", c.bfile);
  const RunResult outcome = folder.run(bfile_answers(0, "stopB.plt", layout_answer(c.layout), c.short_time ? 1 : 0));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "");
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_EQ(lines.size(), kDialogueLines + 2 + c.tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
  EXPECT_FALSE(folder.has("stopC.plt"));
  EXPECT_FALSE(folder.has("stopD.dat"));
  EXPECT_FALSE(folder.has("stopE.dat"));
  EXPECT_EQ(folder.read("stopB.plt"), c.bfile);
}

INSTANTIATE_TEST_SUITE_P(Stops, WholeRunStop, testing::ValuesIn(whole_stop_cases()),
                         [](const testing::TestParamInfo<WholeStopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
