// A whole run from B-file bytes. The first byte chooses the answers: the
// layout (0, 1, 2), the turbulence columns and cylindrical coordinates.
#include "fuzz_whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int ITYP = data[0] % 3;
  const int IKZM = (data[0] >> 2) & 1;
  const int IZYL = (data[0] >> 3) & 1;
  std::string answers =
      "0\n" + std::to_string(IZYL) + "\ncaseB.plt\n" + std::to_string(ITYP) + "\n" + std::to_string(IKZM) + "\n\n";
  kovral_fuzz::run_with("caseB.plt", std::string(reinterpret_cast<const char*>(data + 1), size - 1), answers);
  return 0;
}
