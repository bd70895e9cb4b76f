// A whole run of the program in-process: the input file is written into a
// private temporary folder, the console answers come from memory, console
// output goes nowhere. Every end must be a defined one.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/run_driver.h"
#include "fuzz_outcome.h"

namespace kovral_fuzz {

inline char* private_folder() {
  static char pattern[] = "/tmp/kovral-fuzz-XXXXXX";
  return pattern;
}

inline void remove_private_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(private_folder(), ignored);
}

inline void enter_private_folder() {
  static bool entered = false;
  if (entered) return;
  if (mkdtemp(private_folder()) == nullptr || chdir(private_folder()) != 0) std::abort();
  std::atexit(remove_private_folder);
  entered = true;
}

inline void run_with(const std::string& file_name, const std::string& content, const std::string& answers) {
  enter_private_folder();
  std::FILE* file = std::fopen(file_name.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  std::FILE* in = fmemopen(const_cast<char*>(answers.data()), answers.size(), "r");
  static std::FILE* sink = std::fopen("/dev/null", "w");
  require_defined(kovral::run_program(in, sink, sink));
  std::fclose(in);
}

}  // namespace kovral_fuzz
