/*
 * Converts between surface sums and their means. report_means divides the sums by the mass flow.
 * report_averaging_start multiplies those means back into sums, checks them and derives the start
 * density.
 */
#include "surface/report_means.h"

#include <cmath>

#include "gas/gas_properties.h"
#include "surface/final_averaging.h"

namespace kovral {
namespace {

SurfaceSums sums_of(const ReportMeans& r) {
  SurfaceSums s;
  const float m = r.SMDOT;
  s.SAV = r.SAV;
  s.SMDOT = m;
  for (int i = 0; i < 3; ++i) {
    // Only pA's magnitude is kept, so the rebuilt force lies along the area vector.
    s.SPF[i] = r.SAV[i] * r.pA;
    s.SMV[i] = r.vm[i] * m;
  }
  s.SHD = r.hD * m;
  s.SED = r.eD * m;
  s.SHS = r.hS * m;
  s.SKS = r.KS * m;
  s.SSS = r.sS * m;
  return s;
}

float area_weighted_pressure(const SurfaceSums& sums) {
  // Example: SPF (300,400,0) and SAV (3,4,0) give sqrt(250000/25) = 100 Pa.
  return std::sqrt(squared_length(sums.SPF) / squared_length(sums.SAV));
}

}  // namespace

ReportMeans report_means(const SurfaceSums& s) {
  const float m = s.SMDOT;
  ReportMeans r;
  r.SAV = s.SAV;
  r.SMDOT = m;
  r.pA = area_weighted_pressure(s);
  for (int i = 0; i < 3; ++i) r.vm[i] = s.SMV[i] / m;
  r.hD = s.SHD / m;
  r.eD = s.SED / m;
  r.hS = s.SHS / m;
  r.KS = s.SKS / m;
  r.sS = s.SSS / m;
  return r;
}

AveragingStart report_averaging_start(const ReportMeans& means, const GasData& gas) {
  AveragingStart start;
  start.sums = sums_of(means);
  // Checked before SHD/SMDOT is divided, so a zero or non-finite mass flow stops the run here.
  check_sums_defined(start.sums);
  const float T1 = TFUN(gas, start.sums.SHD / start.sums.SMDOT);
  // Ideal-gas density, divided by RGAS then by T1, in the same order as MIXOUT.
  start.start_density = (means.pA / gas.RGAS) / T1;
  return start;
}

}  // namespace kovral
