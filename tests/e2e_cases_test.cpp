// Whole runs compared byte for byte with expected files worked out by an
// independent calculation (tests/reference). Each folder under
// tests/e2e/cases holds the input files, the console answers and the
// expected console output, exit status and output files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <set>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;
using kovral_test::read_bytes;

namespace {

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  fs::path root = fs::path(KOVRAL_SOURCE_DIR) / "tests" / "e2e" / "cases";
  if (!fs::exists(root)) return names;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The first differing line of two texts, for a readable failure.
std::string first_difference(const std::string& expected, const std::string& actual) {
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  // Searching back from i - 1 finds the newline that ends the line before the first mismatch: with
  // "ab\ncd" against "ab\nce", i is 4, the newline is at 2 and line_start is 3.
  std::size_t line_start = expected.rfind('\n', i == 0 ? 0 : i - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  // Both texts are cut from the same line_start, which is valid for both because their first i
  // bytes agree; that example shows "cd" and "ce".
  auto line_of = [&](const std::string& s) {
    std::size_t end = s.find('\n', line_start);
    return s.substr(line_start, end == std::string::npos ? std::string::npos : end - line_start);
  };
  return "at byte " + std::to_string(i) + "\n expected: " + line_of(expected) + "\n actual:   " + line_of(actual);
}

class WholeRun : public testing::TestWithParam<std::string> {};

TEST_P(WholeRun, MatchesIndependentCalculation) {
  const fs::path dir = fs::path(KOVRAL_SOURCE_DIR) / "tests" / "e2e" / "cases" / GetParam();
  // The program runs in a separate folder on copies of the inputs, so the case folder itself is
  // never written.
  kovral_test::RunFolder work;
  for (const auto& entry : fs::directory_iterator(dir / "input"))
    fs::copy_file(entry.path(), work / entry.path().filename().string());
  auto result = kovral_test::run_program_in(work.path(), read_bytes(dir / "stdin.txt"));

  std::string status_text = read_bytes(dir / "expected" / "status.txt");
  // std::stoi skips leading whitespace and stops at the first non-digit, so a trailing newline in
  // status.txt is accepted.
  EXPECT_EQ(result.status, std::stoi(status_text));
  EXPECT_EQ(result.err, "");
  std::string expected_out = read_bytes(dir / "expected" / "stdout.txt");
  EXPECT_EQ(expected_out, result.out) << first_difference(expected_out, result.out);

  // Names of the expected output files, which the second loop uses to tell outputs apart from
  // inputs.
  std::set<std::string> expected_files;
  for (const auto& entry : fs::directory_iterator(dir / "expected")) {
    std::string name = entry.path().filename().string();
    // These two files describe the console run, not files the program writes.
    if (name == "stdout.txt" || name == "status.txt") continue;
    expected_files.insert(name);
    ASSERT_TRUE(fs::exists(work / name)) << name << " was not written";
    std::string expected = read_bytes(entry.path());
    std::string actual = read_bytes(work / name);
    EXPECT_EQ(expected, actual) << name << " " << first_difference(expected, actual);
  }
  // Nothing else is written, and the inputs stay as they were.
  for (const auto& entry : fs::directory_iterator(work.path())) {
    std::string name = entry.path().filename().string();
    // Any other file in the folder must be one of the inputs and must be byte for byte unchanged.
    if (expected_files.count(name)) continue;
    ASSERT_TRUE(fs::exists(dir / "input" / name)) << "unexpected file " << name;
    if (!expected_files.count(name)) {
      EXPECT_EQ(read_bytes(dir / "input" / name), read_bytes(entry.path())) << name << " was changed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeRun, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });
// With no case folders the value list is empty, and this stops GoogleTest from reporting that as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WholeRun);

}  // namespace
