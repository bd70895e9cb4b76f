// The failure messages: what a name or an excerpt of input shows of its
// control bytes.
#include "text/failures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A file name in a failure message shows no control byte: a name may come
// from anywhere, and the message goes to a terminal.
TEST(FailureMessage, ControlBytesOfANameAreShownAsQuestionMarks) {
  const kovral::FatalFailure failure{kovral::Failure::open_output, 14, "x\033[31mE.dat\r", ""};
  EXPECT_EQ(kovral::failure_message(failure), "kovral: output file cannot be opened (9), unit 14, file x?[31mE.dat?");
}

// Every control byte of ISO 8859-1, C0 (below 32), DEL and C1 (128 to
// 159), is shown as '?'; every other byte, the letters above 159 among them,
// stays.
TEST(FailureMessage, PrintableShowsEveryControlByteAsAQuestionMark) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    const bool control = byte < 32 || (byte >= 127 && byte < 160);
    EXPECT_EQ(kovral::printable(text), control ? std::string("?") : text) << byte;
  }
  EXPECT_EQ(kovral::quoted_excerpt("1.0\x9b"
                                   "31m"),
            "\"1.0?31m\"");
}

}  // namespace
