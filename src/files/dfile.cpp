#include "files/dfile.h"

#include "files/report_lines.h"
#include "gas/gas_stop.h"
#include "text/text_records.h"

namespace kovral {
namespace {

using Item = ReportItem;

// Lines 13 to 30: the sums and the weighted means.
std::span<const ReportLine> sum_lines() { return dfile_lines().subspan(12); }

// Each value item prints its ReportMeans fields after the line's label. Description items print
// nothing here, because write_description writes those lines.
void write_line(OutputFile& file, const ReportLine& line, const ReportMeans& r) {
  switch (line.item) {
    case Item::heading: report_heading(file, line.text); return;
    case Item::empty: report_empty(file); return;
    case Item::sav: report_values(file, line.text, {r.SAV[0], r.SAV[1], r.SAV[2]}); return;
    case Item::smdot: report_values(file, line.text, {r.SMDOT}); return;
    case Item::pressure: report_values(file, line.text, {r.pA}); return;
    case Item::velocity: report_values(file, line.text, {r.vm[0], r.vm[1], r.vm[2]}); return;
    case Item::shd: report_values(file, line.text, {r.hD}); return;
    case Item::sed: report_values(file, line.text, {r.eD}); return;
    case Item::shs: report_values(file, line.text, {r.hS}); return;
    case Item::sks: report_values(file, line.text, {r.KS}); return;
    case Item::sss: report_values(file, line.text, {r.sS}); return;
    case Item::file_name:
    case Item::textm1:
    case Item::textm2:
    case Item::rgas:
    case Item::cppol:
    case Item::reference: return;  // lines of the description
  }
}

// Reads the fields of one value line (after its 32-column label).
void read_line(LineSource& file, const ReportLine& line, ReportMeans& r) {
  // Heading and empty lines carry no values and are consumed whole.
  if (line.item == Item::heading || line.item == Item::empty) {
    skip_line(file);
    return;
  }
  RecordCursor record(file);
  record.skip(kLabelLength);
  // Each call reads the record's next field in turn, so the three-value lines call it three times.
  auto value = [&record] { return record.e15_0_or_non_finite(); };
  switch (line.item) {
    case Item::sav:
      for (float& a : r.SAV) a = value();
      break;
    case Item::smdot: r.SMDOT = value(); break;
    case Item::pressure: r.pA = value(); break;
    case Item::velocity:
      for (float& v : r.vm) v = value();
      break;
    case Item::shd: r.hD = value(); break;
    case Item::sed: r.eD = value(); break;
    case Item::shs: r.hS = value(); break;
    case Item::sks: r.KS = value(); break;
    case Item::sss: r.sS = value(); break;
    case Item::heading:  // passed over above
    case Item::empty:
    case Item::file_name:  // lines of the description
    case Item::textm1:
    case Item::textm2:
    case Item::rgas:
    case Item::cppol:
    case Item::reference: break;
  }
}

}  // namespace

void write_dfile(OutputFile& file, const std::string& d_name, const Headings& headings, const GasData& gas,
                 const SurfaceSums& sums) {
  report_heading(file, dfile_lines()[0].text);
  write_description(file, d_name, headings, gas);
  // The means are formed once from the sums and shared by every value line.
  const ReportMeans means = report_means(sums);
  for (const ReportLine& line : sum_lines()) write_line(file, line, means);
  file.flush();
}

DFileContents read_dfile(LineSource& file) {
  DFileContents d;
  skip_line(file);  // the first heading
  read_description(file, d.headings, d.gas);
  for (const ReportLine& line : sum_lines()) read_line(file, line, d.means);
  // The check passes false, as the reader does for a header without the short-time line.
  check_gas_description(d.gas, false);
  return d;
}

}  // namespace kovral
