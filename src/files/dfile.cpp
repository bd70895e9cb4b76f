#include "files/dfile.h"

#include <cmath>

#include "files/gas_stop.h"
#include "files/report_lines.h"
#include "surface/final_averaging.h"
#include "text/text_records.h"

namespace kovral {
namespace {

using Item = ReportItem;

// Lines 13 to 30: the sums and the weighted means.
std::span<const ReportLine> sum_lines() { return dfile_lines().subspan(12); }

// Area-weighted static pressure: one square root of the quotient of the
// squared pressure-force sum and the squared area-vector sum.
float area_weighted_pressure(const SurfaceSums& sums) {
  const Vec3& F = sums.SPF;
  const Vec3& A = sums.SAV;
  float numerator = (F[0] * F[0] + F[1] * F[1]) + F[2] * F[2];
  float denominator = (A[0] * A[0] + A[1] * A[1]) + A[2] * A[2];
  return std::sqrt(numerator / denominator);
}

void write_line(OutputFile& file, const ReportLine& line, const SurfaceSums& s) {
  const float m = s.SMDOT;
  switch (line.item) {
    case Item::heading: report_heading(file, line.text); return;
    case Item::empty: report_empty(file); return;
    case Item::sav: report_values(file, line.text, {s.SAV[0], s.SAV[1], s.SAV[2]}); return;
    case Item::smdot: report_values(file, line.text, {m}); return;
    case Item::pressure: report_values(file, line.text, {area_weighted_pressure(s)}); return;
    case Item::velocity: report_values(file, line.text, {s.SMV[0] / m, s.SMV[1] / m, s.SMV[2] / m}); return;
    case Item::shd: report_values(file, line.text, {s.SHD / m}); return;
    case Item::sed: report_values(file, line.text, {s.SED / m}); return;
    case Item::shs: report_values(file, line.text, {s.SHS / m}); return;
    case Item::sks: report_values(file, line.text, {s.SKS / m}); return;
    case Item::sss: report_values(file, line.text, {s.SSS / m}); return;
    default: return;  // a line of the description
  }
}

// Reads the fields of one value line (after its 32-column label) and
// rebuilds what it carries; each sum is one product with the mass flow read
// before it.
void read_line(LineSource& file, const ReportLine& line, SurfaceSums& s, float& pA) {
  if (line.item == Item::heading || line.item == Item::empty) {
    skip_line(file);
    return;
  }
  RecordCursor record(file);
  record.skip(kLabelLength);
  auto value = [&record] { return record.e15_0_or_non_finite(); };
  switch (line.item) {
    case Item::sav:
      for (float& a : s.SAV) a = value();
      break;
    case Item::smdot: s.SMDOT = value(); break;
    case Item::pressure:
      pA = value();
      for (int i = 0; i < 3; ++i) s.SPF[i] = s.SAV[i] * pA;
      break;
    case Item::velocity:
      for (float& v : s.SMV) v = value() * s.SMDOT;
      break;
    case Item::shd: s.SHD = value() * s.SMDOT; break;
    case Item::sed: s.SED = value() * s.SMDOT; break;
    case Item::shs: s.SHS = value() * s.SMDOT; break;
    case Item::sks: s.SKS = value() * s.SMDOT; break;
    case Item::sss: s.SSS = value() * s.SMDOT; break;
    default: break;  // passed over above, or a line of the description
  }
}

}  // namespace

void write_dfile(OutputFile& file, const std::string& d_name, const Headings& headings, const GasData& gas,
                 const SurfaceSums& sums) {
  report_heading(file, dfile_lines()[0].text);
  write_description(file, d_name, headings, gas);
  for (const ReportLine& line : sum_lines()) write_line(file, line, sums);
  file.flush();
}

DFileContents read_dfile(LineSource& file) {
  DFileContents d;
  skip_line(file);  // the first heading
  read_description(file, d.headings, d.gas);
  float pA = 0.0f;
  for (const ReportLine& line : sum_lines()) read_line(file, line, d.start.sums, pA);
  check_gas_description(d.gas, false);
  check_sums_defined(d.start.sums);
  d.start.start_density = report_start_density(d.start.sums, pA, d.gas);
  return d;
}

}  // namespace kovral
