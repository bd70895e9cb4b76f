// The unit numbers by which a failure message names the files of a run.
#pragma once

namespace kovral {

inline constexpr int kInputUnit = 8;  // the B file or the D file read
inline constexpr int kCFileUnit = 10;
inline constexpr int kDFileUnit = 12;
inline constexpr int kEFileUnit = 14;

}  // namespace kovral
