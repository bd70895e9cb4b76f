// The three standard streams, taken before any file is opened.
#pragma once

namespace kovral {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed at
// the start (for reading on 0, for writing on 1 and 2). A program started
// with a closed standard output (as some schedulers and service managers
// do) would otherwise give descriptor 1 to the first file it opens, and the
// console lines would land in that file.
void take_standard_streams();

}  // namespace kovral
