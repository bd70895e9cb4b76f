// Free-format reads of every item kind over arbitrary bytes: each read must
// end with values or with one of the defined input failures.
#include <cstdint>
#include <string>

#include "text/text_records.h"

using namespace kovral;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte shapes every read (how many items, their kinds and the text width), and the
  // remaining bytes are the file's content.
  const std::uint8_t shape = data[0];
  FileLines source(8, "fuzz.txt", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::int32_t integers[4] = {};
  float reals[4] = {};
  std::string texts[2];
  try {
    for (int read = 0; read < 64; ++read) {
      FreeItem items[6];
      // Each read takes 0 to 6 items from the first byte shifted by 0 to 3 places. For example, a
      // first byte of 43 gives 43 % 7 = 1 item on read 0 and 21 % 7 = 0 on read 1.
      int count = (shape >> (read % 4)) % 7;
      for (int i = 0; i < count; ++i) {
        // The kind rotates with both the item's place and the read number, so the same first byte
        // mixes integers, reals and texts in changing orders.
        switch ((shape + i + read) % 3) {
          case 0: items[i] = FreeItem::of(integers[i % 4]); break;
          case 1: items[i] = FreeItem::of(reals[i % 4]); break;
          default: items[i] = FreeItem::of_text(texts[i % 2], 1 + (shape % 40)); break;
        }
      }
      read_free(source, std::span<FreeItem>(items, static_cast<std::size_t>(count)));
      // A text once assigned must hold exactly its width, 1 to 40 characters, whatever the line
      // held.
      for (const std::string& t : texts)
        if (!t.empty() && t.size() != static_cast<std::size_t>(1 + (shape % 40))) __builtin_trap();
    }
  } catch (const FatalFailure& f) {
    // Only the end of the file, a free-format syntax error or a failed conversion counts as a
    // defined end; any other failure traps.
    if (f.failure != Failure::end_of_file && f.failure != Failure::free_format_syntax &&
        f.failure != Failure::conversion)
      __builtin_trap();
  }
  return 0;
}
