// What the console shows for each stop of a run: the lines, the wait and the
// stop text that the stop values of the phases become, byte for byte.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/run_messages.h"
#include "run_fixture.h"

namespace {

using kovral::Layout;
using kovral::RunStop;
using kovral::stop_for;
using kovral::UndefinedSurface;
using kovral_test::i12;

// One stop case: the stop that a phase's stop value becomes and the stop the console must show for
// it, with a name that labels a failing comparison.
struct StopCase {
  const char* name;
  RunStop shown;
  RunStop expected;
};

std::vector<StopCase> stop_cases() {
  // The infinity and NaN feed BadTriangle's PM and TM, so the expected line proves that non-finite
  // values are written as the words Infinity and NaN, right-aligned in the same 15 columns as a
  // number.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The two triangle limits differ only in the word, padded to the same width ("IX*JX   " against
  // "IX*JX*2"), while both quadrilateral limits give one text; a surface that fails to converge
  // shows only its count and stops at once, and a triangle that fails adds its number.
  return {
      {"Tfun",
       stop_for(kovral::TfunFailure{1.0e5f, -1.0f, 300.0f}),
       {{" TFUN: H,HX,TX   100000.0      -1.000000       300.0000    "}, true, "TFUN"}},
      {"InvalidGas", stop_for(kovral::InvalidGas{"CPPOL"}), RunStop::after_wait(" GASDATEN UNGUELTIG: CPPOL")},
      {"GridFirst", stop_for(kovral::SizeLimit{Layout::structured_grid, false}),
       RunStop::after_wait(" PARAMETER IX ZU KLEIN")},
      {"GridSecond", stop_for(kovral::SizeLimit{Layout::structured_grid, true}),
       RunStop::after_wait(" PARAMETER JX ZU KLEIN")},
      {"QuadrilateralsFirst", stop_for(kovral::SizeLimit{Layout::quadrilaterals, false}),
       RunStop::after_wait(" PARAMETER IX*JX ZU KLEIN")},
      {"QuadrilateralsSecond", stop_for(kovral::SizeLimit{Layout::quadrilaterals, true}),
       RunStop::after_wait(" PARAMETER IX*JX ZU KLEIN")},
      {"TrianglesFirst", stop_for(kovral::SizeLimit{Layout::triangles, false}),
       RunStop::after_wait(" PARAMETER IX*JX   ZU KLEIN")},
      {"TrianglesSecond", stop_for(kovral::SizeLimit{Layout::triangles, true}),
       RunStop::after_wait(" PARAMETER IX*JX*2 ZU KLEIN")},
      {"NodeNumber", stop_for(kovral::BadNodeNumber{2, -1}),
       RunStop::after_wait(" ELEMENT,KNOTEN: " + i12(2) + i12(-1))},
      {"BadTriangle", stop_for(kovral::BadTriangle{2, 0.0f, 300.0f}),
       RunStop::after_wait(" DREIECK N,PM,TM: " + i12(2) + "  0.0000000E+00" + "   300.0000    ")},
      {"BadTriangleNotFinite", stop_for(kovral::BadTriangle{1501, inf, nan}),
       RunStop::after_wait(" DREIECK N,PM,TM: " + i12(1501) + "       Infinity" + "            NaN")},
      {"SurfaceNotConverged", stop_for(kovral::MixoutNotConverged{true, 1001, 0}),
       RunStop::at_once(" FLM IZAE " + i12(1001))},
      {"TriangleNotConverged", stop_for(kovral::MixoutNotConverged{false, 1001, 17}),
       RunStop::at_once(" KZM IZAE,N" + i12(1001) + i12(17))},
      {"NoTriangles", stop_for(UndefinedSurface::no_triangles), RunStop::after_wait(" KEINE DREIECKE")},
      {"NoMassFlow", stop_for(UndefinedSurface::no_mass_flow), RunStop::after_wait(" MASSENSTROM NULL")},
      {"NoArea", stop_for(UndefinedSurface::no_area), RunStop::after_wait(" FLAECHE NULL")},
      {"InvalidMeans", stop_for(UndefinedSurface::invalid_means), RunStop::after_wait(" MITTELWERTE UNGUELTIG")},
  };
}

// Equality covers the lines, the wait flag and the stop text together; the PrintTo overloads of
// the fixture show both stops when one differs.
TEST(RunMessages, EachStopShowsItsLinesWaitAndStopText) {
  for (const StopCase& c : stop_cases()) EXPECT_EQ(c.shown, c.expected) << c.name;
}

// A stop value thrown by a phase comes out as the stop that shows it; any
// other exception passes unchanged.
TEST(RunMessages, StopValuesOfThePhasesComeOutAsStops) {
  // run_showing_stops rethrows the BadNodeNumber as the RunStop that shows it, which stop_of
  // catches; node 0 is written as an ordinary 12-column item.
  const auto stop = kovral_test::stop_of([] { kovral::run_showing_stops([] { throw kovral::BadNodeNumber{3, 0}; }); });
  EXPECT_EQ(stop, RunStop::after_wait(" ELEMENT,KNOTEN: " + i12(3) + i12(0)));
  const auto tfun = kovral_test::stop_of([] {
    kovral::run_showing_stops([] { throw kovral::TfunFailure{1.0f, 2.0f, 3.0f}; });
  });
  // Asserting first ends the test here, so tfun is only dereferenced when a stop came out.
  ASSERT_TRUE(tfun.has_value());
  EXPECT_EQ(tfun->stop_text, "TFUN");
  // A FatalFailure is no stop value, so it must leave run_showing_stops as it is and be caught by
  // failure_of rather than turned into a stop.
  const auto failure = kovral_test::failure_of([] {
    kovral::run_showing_stops([] { throw kovral::FatalFailure{kovral::Failure::end_of_file, 8, "x", ""}; });
  });
  EXPECT_TRUE(failure.has_value());
}

TEST(RunMessages, EchoOfTheBFile) {
  kovral::Headings headings;
  // TEXTM1 is given as 40 characters, 5 letters and 35 spaces, and an unset TEXTM2 still comes out
  // as 40 spaces after its label.
  headings.TEXTM1 = std::string("Erste") + std::string(35, ' ');
  EXPECT_EQ(kovral::heading_lines(headings),
            (std::vector<std::string>{" TEXTM1: Erste" + std::string(35, ' '), " TEXTM2: " + std::string(40, ' ')}));
  // Each count line is its label followed by two 12-column right-aligned items; only the label
  // changes with the layout.
  EXPECT_EQ(kovral::count_line(Layout::structured_grid, 12, 3), " NI,NJ: " + i12(12) + i12(3));
  EXPECT_EQ(kovral::count_line(Layout::quadrilaterals, 4, 1), " NKNOT,NQUAD: " + i12(4) + i12(1));
  EXPECT_EQ(kovral::count_line(Layout::triangles, 3, 1), " NKNOT,NTRIA: " + i12(3) + i12(1));
}

}  // namespace
