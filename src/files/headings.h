// The texts that name a surface in every file of a run: its file names of
// 20 characters and its two headings of 40, blank-padded.
#pragma once

#include <string>

namespace kovral {

inline constexpr int kNameLength = 20;
inline constexpr int kHeadingLength = 40;

struct Headings {
  std::string TEXTM1 = std::string(kHeadingLength, ' ');
  std::string TEXTM2 = std::string(kHeadingLength, ' ');
};

}  // namespace kovral
