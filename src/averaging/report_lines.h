// The line forms shared by the two reports (D file and E file): a value
// line is a label of exactly 32 characters followed at once by its fields; a
// heading is a free-format line with one text; an empty line holds one blank.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "averaging/output_file.h"
#include "averaging/text_records.h"

namespace kovral {

inline constexpr int kLabelLength = 32;

// ISO 8859-1 bytes of the umlauts in report texts.
#define KOVRAL_AE "\xE4"
#define KOVRAL_UE "\xFC"
#define KOVRAL_UE_CAPITAL "\xDC"

inline std::string report_label(std::string_view text) {
  std::string label(text);
  label.resize(kLabelLength, ' ');
  return label;
}

inline void report_heading(OutputFile& file, std::string_view text) {
  file.line(FreeLine().text(text).record());
}

inline void report_empty(OutputFile& file) { file.line(FreeLine().record()); }

inline void report_text(OutputFile& file, std::string_view label, std::string_view text, int width) {
  std::string record = report_label(label);
  put_text_width(record, text, width);
  file.line(record);
}

inline void report_values(OutputFile& file, std::string_view label, std::initializer_list<float> values) {
  std::string record = report_label(label);
  for (float v : values) put_e15_7(record, v);
  file.line(record);
}

}  // namespace kovral
