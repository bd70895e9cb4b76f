#include "files/report_lines.h"

#include "text/text_records.h"

namespace kovral {
namespace {

using Item = ReportItem;

// One source line for each paragraph of the report (the lines up to and
// including its empty line), a paragraph too long for one line continued
// indented, so the table reads as the report does.
// clang-format off
const ReportLine kDFileLines[30] = {
    {Item::heading, "Gewichtete Mittelwerte f" KOVRAL_UE "r die bilanzgerechte Fl" KOVRAL_AE "chenmittelung"},
    {Item::file_name, "Datei Name:"}, {Item::textm1, "1. " KOVRAL_UE_CAPITAL "berschrift:"},
        {Item::textm2, "2. " KOVRAL_UE_CAPITAL "berschrift:"}, {Item::empty, ""},
    {Item::heading, "Gas Eigenschaften"}, {Item::rgas, "Spezielle Gaskonstante:"},
        {Item::cppol, "cp-Polynom Koeffizienten:"}, {Item::empty, ""},
    {Item::heading, "Referenzwerte"}, {Item::reference, "p,T,h,s ref:"}, {Item::empty, ""},
    {Item::sav, "Fl" KOVRAL_AE "che in Komponenten:"}, {Item::smdot, "Massenstrom:"}, {Item::empty, ""},
    {Item::heading, "Fl" KOVRAL_AE "chen gewichtete Mittelwerte"},
        {Item::heading, "ggf. bilanzgerecht irreversibel kurzzeitgemittelt"},
        {Item::pressure, "Statischer Druck:"}, {Item::empty, ""},
    {Item::heading, "Massenstrom gewichtete Mittelwerte"},
        {Item::heading, "ggf. bilanzgerecht irreversibel kurzzeitgemittelt"},
        {Item::velocity, "Geschwindigkeit in Komponenten:"}, {Item::shd, "Spezifische Enthalpie:"},
        {Item::sed, "Spezifische kinetische Energie:"}, {Item::empty, ""},
    {Item::heading, "Massenstrom gewichtete Mittelwerte"},
        {Item::heading, "ggf. bilanzgerecht   reversibel kurzzeitgemittelt"},
        {Item::shs, "Spezifische Enthalpie:"}, {Item::sks, "Spezifische kinetische Energie:"},
        {Item::sss, "Spezifische Entropie:"},
};
// clang-format on

// Lines 2 to 12 of both reports.
std::span<const ReportLine> description_lines() { return std::span<const ReportLine>(kDFileLines).subspan(1, 11); }

// Pads with blanks or cuts to kLabelLength, so the first field always starts in column 33; for
// example, "Massenstrom:" (12 characters) gets 20 blanks.
std::string report_label(std::string_view text) {
  std::string label(text);
  label.resize(kLabelLength, ' ');
  return label;
}

// Writes one description entry: a heading's text comes from the table, and the values come from
// headings and gas in the member order read_line expects.
void write_line(OutputFile& file, const ReportLine& line, const std::string& file_name, const Headings& headings,
                const GasData& gas) {
  switch (line.item) {
    case Item::heading: report_heading(file, line.text); return;
    case Item::empty: report_empty(file); return;
    // The file name takes 20 columns and each heading takes 40, so that read_line can take them
    // back by width.
    case Item::file_name: report_text(file, line.text, file_name, kNameLength); return;
    case Item::textm1: report_text(file, line.text, headings.TEXTM1, kHeadingLength); return;
    case Item::textm2: report_text(file, line.text, headings.TEXTM2, kHeadingLength); return;
    case Item::rgas: report_values(file, line.text, {gas.RGAS}); return;
    // All five coefficients are written, including the fourth and fifth, so that reading the line
    // back restores the whole of CPPOL.
    case Item::cppol:
      report_values(file, line.text, {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]});
      return;
    case Item::reference: report_values(file, line.text, {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD}); return;
    // clang-format off
    case Item::sav: case Item::smdot: case Item::pressure: case Item::velocity: case Item::shd: case Item::sed:
    case Item::shs: case Item::sks: case Item::sss:
      return;  // lines of the D file's sums, not of the description
      // clang-format on
  }
}

// Reads one description entry back into headings or gas, walking the same entries as write_line,
// so each line is read in the writer's order.
void read_line(LineSource& file, const ReportLine& line, Headings& headings, GasData& gas) {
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
      // The order p, T, h, s follows the label "p,T,h,s ref:" and the order in which write_line
      // writes the values.
      gas.PSTD = record.e15_0_or_non_finite();
      gas.TSTD = record.e15_0_or_non_finite();
      gas.HSTD = record.e15_0_or_non_finite();
      gas.SSTD = record.e15_0_or_non_finite();
      break;
    // clang-format off
    case Item::heading: case Item::empty: case Item::file_name:  // passed over above
    case Item::sav: case Item::smdot: case Item::pressure: case Item::velocity: case Item::shd: case Item::sed:
    case Item::shs: case Item::sks: case Item::sss:  // lines of the D file's sums, not of the description
      break;
      // clang-format on
  }
}

}  // namespace

// The whole table; the description walks only its entries 1 to 11, counted from 0.
std::span<const ReportLine> dfile_lines() { return kDFileLines; }

void report_heading(OutputFile& file, std::string_view text) { file.line(FreeLine().text(text).record()); }

void report_empty(OutputFile& file) { file.line(FreeLine().record()); }

// put_text_width fits the text to exactly `width` columns after the label.
void report_text(OutputFile& file, std::string_view label, std::string_view text, int width) {
  std::string record = report_label(label);
  put_text_width(record, text, width);
  file.line(record);
}

// Each value becomes one E15.7 field directly after the label, so a line of n values is 32 + 15n
// characters wide; the five-value cp line, for example, is 107 characters.
void report_values(OutputFile& file, std::string_view label, std::initializer_list<float> values) {
  std::string record = report_label(label);
  for (float v : values) put_e15_7(record, v);
  file.line(record);
}

void write_description(OutputFile& file, const std::string& file_name, const Headings& headings, const GasData& gas) {
  for (const ReportLine& line : description_lines()) write_line(file, line, file_name, headings, gas);
}

void read_description(LineSource& file, Headings& headings, GasData& gas) {
  for (const ReportLine& line : description_lines()) read_line(file, line, headings, gas);
}

}  // namespace kovral
