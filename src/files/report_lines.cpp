#include "files/report_lines.h"

#include "text/text_records.h"

namespace kovral {
namespace {

// What a line of the shared part of the reports carries. The writer and the
// reader both walk the one table below, so they cannot disagree on a line's
// place or fields.
enum class Item { heading, empty, file_name, textm1, textm2, rgas, cppol, reference };

struct DescriptionLine {
  Item item;
  const char* text;  // label of a value line, or the text of a heading
};

const DescriptionLine kDescriptionLines[] = {
    {Item::file_name, "Datei Name:"},
    {Item::textm1, "1. " KOVRAL_UE_CAPITAL "berschrift:"},
    {Item::textm2, "2. " KOVRAL_UE_CAPITAL "berschrift:"},
    {Item::empty, ""},
    {Item::heading, "Gas Eigenschaften"},
    {Item::rgas, "Spezielle Gaskonstante:"},
    {Item::cppol, "cp-Polynom Koeffizienten:"},
    {Item::empty, ""},
    {Item::heading, "Referenzwerte"},
    {Item::reference, "p,T,h,s ref:"},
    {Item::empty, ""},
};

std::string report_label(std::string_view text) {
  std::string label(text);
  label.resize(kLabelLength, ' ');
  return label;
}

void write_line(OutputFile& file, const DescriptionLine& line, const std::string& file_name,
                const Headings& headings, const GasData& gas) {
  switch (line.item) {
    case Item::heading: report_heading(file, line.text); return;
    case Item::empty: report_empty(file); return;
    case Item::file_name: report_text(file, line.text, file_name, kNameLength); return;
    case Item::textm1: report_text(file, line.text, headings.TEXTM1, kHeadingLength); return;
    case Item::textm2: report_text(file, line.text, headings.TEXTM2, kHeadingLength); return;
    case Item::rgas: report_values(file, line.text, {gas.RGAS}); return;
    case Item::cppol:
      report_values(file, line.text, {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]});
      return;
    case Item::reference: report_values(file, line.text, {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD}); return;
  }
}

void read_line(LineSource& file, const DescriptionLine& line, Headings& headings, GasData& gas) {
  if (line.item == Item::heading || line.item == Item::empty || line.item == Item::file_name) {
    skip_line(file);
    return;
  }
  RecordCursor record(file);
  record.skip(kLabelLength);
  switch (line.item) {
    case Item::textm1: headings.TEXTM1 = record.text(kHeadingLength); break;
    case Item::textm2: headings.TEXTM2 = record.text(kHeadingLength); break;
    case Item::rgas: gas.RGAS = record.e15_0_or_non_finite(); break;
    case Item::cppol:
      for (float& c : gas.CPPOL) c = record.e15_0_or_non_finite();
      break;
    case Item::reference:
      gas.PSTD = record.e15_0_or_non_finite();
      gas.TSTD = record.e15_0_or_non_finite();
      gas.HSTD = record.e15_0_or_non_finite();
      gas.SSTD = record.e15_0_or_non_finite();
      break;
    case Item::heading:
    case Item::empty:
    case Item::file_name:
      break;  // passed over above
  }
}

}  // namespace

void report_heading(OutputFile& file, std::string_view text) { file.line(FreeLine().text(text).record()); }

void report_empty(OutputFile& file) { file.line(FreeLine().record()); }

void report_text(OutputFile& file, std::string_view label, std::string_view text, int width) {
  std::string record = report_label(label);
  put_text_width(record, text, width);
  file.line(record);
}

void report_values(OutputFile& file, std::string_view label, std::initializer_list<float> values) {
  std::string record = report_label(label);
  for (float v : values) put_e15_7(record, v);
  file.line(record);
}

void write_description(OutputFile& file, const std::string& file_name, const Headings& headings,
                       const GasData& gas) {
  for (const DescriptionLine& line : kDescriptionLines) write_line(file, line, file_name, headings, gas);
}

void read_description(LineSource& file, Headings& headings, GasData& gas) {
  for (const DescriptionLine& line : kDescriptionLines) read_line(file, line, headings, gas);
}

}  // namespace kovral
