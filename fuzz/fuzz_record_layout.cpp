// Lines taken apart by record layouts (TRn, Aw, I5, E15.0) over arbitrary
// bytes: each field gives a value or the conversion failure.
#include <cstdint>
#include <string>

#include "text/text_records.h"

using namespace kovral;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t shape = data[0];
  FileLines source(8, "fuzz.txt", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  try {
    for (int line = 0; line < 64; ++line) {
      RecordCursor record(source);
      record.skip((shape + line) % 40);
      switch ((shape >> 2) % 4) {
        case 0: (void)record.text(40); break;
        case 1:
          (void)record.i5();
          (void)record.i5();
          break;
        case 2:
          for (int i = 0; i < 5; ++i) (void)record.e15_0();
          break;
        default:
          for (int i = 0; i < 5; ++i) (void)record.e15_0_or_non_finite();
          break;
      }
    }
  } catch (const FatalFailure& f) {
    if (f.failure != Failure::end_of_file && f.failure != Failure::conversion) __builtin_trap();
  }
  return 0;
}
