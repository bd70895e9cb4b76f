// A whole run from D-file bytes.
#include "fuzz_whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kovral_fuzz::run_with("caseD.dat", std::string(reinterpret_cast<const char*>(data), size), "1\n0\ncaseD.dat\n\n");
  return 0;
}
