// The line forms shared by the two reports (D file and E file): a value
// line is a label of exactly 32 characters followed at once by its fields; a
// heading is a free-format line with one text; an empty line holds one
// blank. Lines 2 to 12 of both reports are the same: the report's own name,
// the headings and the gas description.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "text/line_source.h"
#include "text/output_file.h"

namespace kovral {

inline constexpr int kLabelLength = 32;

// ISO 8859-1 bytes of the umlauts in report texts.
#define KOVRAL_AE "\xE4"
#define KOVRAL_UE "\xFC"
#define KOVRAL_UE_CAPITAL "\xDC"

void report_heading(OutputFile& file, std::string_view text);
void report_empty(OutputFile& file);
// A label and a text in exactly `width` columns.
void report_text(OutputFile& file, std::string_view label, std::string_view text, int width);
// A label and one to five E15.7 fields.
void report_values(OutputFile& file, std::string_view label, std::initializer_list<float> values);

// What a report line carries.
enum class ReportItem {
  heading,
  empty,
  file_name,
  textm1,
  textm2,
  rgas,
  cppol,
  reference,  // lines 1 to 12
  sav,
  smdot,
  pressure,
  velocity,
  shd,
  sed,
  shs,
  sks,
  sss,  // D file lines 13 to 30
};

struct ReportLine {
  ReportItem item;
  const char* text;  // label of a value line, or the text of a heading
};

// The 30 lines of the D file, which its writer and its reader both walk, so
// that the two cannot disagree on a line's place or fields. Lines 2 to 12
// (the report's own name, the headings and the gas description) are lines 2
// to 12 of the E file as well.
std::span<const ReportLine> dfile_lines();

// Lines 2 to 12 of a report.
void write_description(OutputFile& file, const std::string& file_name, const Headings& headings, const GasData& gas);

// Reads lines 2 to 12 of a report back (the name line is passed over); the
// fields may hold the words the program writes for values that are not finite.
void read_description(LineSource& file, Headings& headings, GasData& gas);

}  // namespace kovral
