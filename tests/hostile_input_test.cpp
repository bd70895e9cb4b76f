// Malformed and hostile input files: every run ends in a defined way (a
// stop or a fatal failure with its number) in bounded time.
#include <gtest/gtest.h>

#include <chrono>

#include "program_run.h"

using namespace kovral_test;

namespace {

const std::string kHeader =
    "T\r\nV\r\nX\r\n"
    "TEXT X=5 Y=92 H=2 T = \"Erste                                   \"\r\n"
    "TEXT X=5 Y=89 H=2 T = \"Zweite                                  \"\r\n"
    "TEXT X=5 Y=86 H=1 T = \"RGAS         =   2.8700000E+02\"\r\n"
    "TEXT X=5 Y=84 H=1 T = \"CPPOL        =   1.0045000E+03  0.0000000E+00  0.0000000E+00  0.0000000E+00  "
    "0.0000000E+00\"\r\n"
    "TEXT X=5 Y=82 H=1 T = \"P,T,H,S STD  =   1.0132500E+05  2.8815000E+02  2.8943500E+05  6.8000000E+03\"\r\n";

struct HostileCase {
  const char* name;
  std::string bfile;
  int ITYP;
  int status;
};

std::vector<HostileCase> hostile_cases() {
  const std::string zone2 = "ZONE F=FEPOINT ET=TRIANGLE N=    3 E=    1\r\n";
  const std::string node = "0 0 0 100 0 0 1e5 300\r\n";
  std::vector<HostileCase> cases;
  // A first line of 8 MB, NUL bytes and bytes above 127 in a heading.
  cases.push_back(
      {"megabyte_line", std::string(8 << 20, 'x') + "\r\n" + kHeader.substr(kHeader.find('\n') + 1) + zone2, 2, 24});
  std::string binary_heading = kHeader;
  binary_heading[binary_heading.find("Erste")] = '\0';
  binary_heading[binary_heading.find("Zweite")] = '\xFF';
  cases.push_back({"nul_and_high_bytes_in_headings", binary_heading + zone2, 2, 24});
  cases.push_back({"nul_in_value_field",
                   kHeader.substr(0, kHeader.find("2.87")) + std::string("2.8\0", 4) + "700000E+02\"\r\n", 2, 64});
  // Repeat counts far beyond the values a record takes, and one beyond the
  // integer range.
  cases.push_back({"huge_repeat_count", kHeader + zone2 + "2147483647*1.0\r\n" + node + node + "1 2 3\r\n", 2, 1});
  cases.push_back({"repeat_count_out_of_range", kHeader + zone2 + "99999999999*\r\n", 2, 59});
  // The largest counts the limits allow, in a file that ends after them.
  cases.push_back(
      {"largest_counts_then_end", kHeader + "ZONE F=FEPOINT ET=TRIANGLE N=20000 E=40000\r\n" + node, 2, 24});
  cases.push_back({"largest_grid_then_end", kHeader + "ZONE F=POINT I=  200 J=  100\r\n" + node, 0, 24});
  // Counts at the integer limits in the five-column fields.
  cases.push_back({"negative_counts", kHeader + "ZONE F=FEPOINT ET=TRIANGLE N=-9999 E=-9999\r\n", 2, 1});
  cases.push_back({"grid_over_both_limits", kHeader + "ZONE F=POINT I=99999 J=99999\r\n", 0, 1});
  // Node numbers outside the store.
  cases.push_back({"node_number_beyond_store", kHeader + zone2 + node + node + node + "1 2 2147483647\r\n", 2, 1});
  return cases;
}

TEST(HostileInput, EndsInADefinedWayInBoundedTime) {
  for (const HostileCase& c : hostile_cases()) {
    RunFolder dir;
    write_bytes(dir / "caseB.plt", c.bfile);
    auto start = std::chrono::steady_clock::now();
    auto run = run_program_in(dir.path(), "0\n0\ncaseB.plt\n" + std::to_string(c.ITYP) + "\n0\n\n");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out << run.err;
    EXPECT_LT(seconds, 10.0) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir / "caseD.dat")) << c.name;
  }
}

}  // namespace
