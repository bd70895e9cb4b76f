#include "surface/final_averaging.h"

#include <cmath>

#include "gas/gas_properties.h"
#include "surface/surface_stops.h"

namespace kovral {
namespace {

// A mean that is not finite (overflowing sums, a gas that gives no
// temperature) is no result: the run stops before the E file is written.
// CHI (and ZETA with it) may be undefined where the two states coincide.
void check_means_finite(const FinalMeans& m) {
  const float values[] = {m.vD[0], m.vD[1], m.vD[2], m.pD, m.TD, m.KS, m.pS, m.TS, m.XI};
  for (float v : values)
    if (!std::isfinite(v)) throw UndefinedSurface::invalid_means;
}

}  // namespace

void check_sums_defined(const SurfaceSums& sums) {
  const Vec3& A = sums.SAV;
  if (sums.SMDOT == 0.0f || !std::isfinite(sums.SMDOT))
    throw UndefinedSurface::no_mass_flow;
  if ((A[0] * A[0] + A[1] * A[1]) + A[2] * A[2] == 0.0f)
    throw UndefinedSurface::no_area;
}

float report_start_density(const SurfaceSums& sums, float pA, const GasData& gas) {
  const float T1 = TFUN(gas, sums.SHD / sums.SMDOT);
  return (pA / gas.RGAS) / T1;
}

FinalMeans run_final_averaging(const AveragingStart& start, const GasData& gas,
                               const FinalAveragingProgress& progress) {
  const SurfaceSums& sums = start.sums;
  MixoutInput in;
  in.A = sums.SAV;
  in.m = sums.SMDOT;
  for (int i = 0; i < 3; ++i) in.I[i] = sums.SMV[i] + sums.SPF[i];
  in.ht = (sums.SHD + sums.SED) / sums.SMDOT;
  in.rho0 = start.start_density;
  const MixoutState D = MIXOUT(in, gas, {true, 0}, progress.on_pass);

  const float hS = sums.SHS / sums.SMDOT;
  if (progress.on_reversible_enthalpy) progress.on_reversible_enthalpy(hS);
  const float KS = sums.SKS / sums.SMDOT;
  const float sS = sums.SSS / sums.SMDOT;
  const float TS = TFUN(gas, hS);
  const float pS = PFUN(gas, sS, TS);
  const float y = YFUN(gas, hS, D.hD, sS, D.sD, TS, D.TD);

  FinalMeans means;
  means.vD = D.vD;
  means.pD = D.pD;
  means.TD = D.TD;
  means.KS = KS;
  means.pS = pS;
  means.TS = TS;
  means.CHI = y / KS;
  means.XI = D.eD / KS;
  means.ZETA = (1.0f - means.CHI) - means.XI;
  check_means_finite(means);
  return means;
}

}  // namespace kovral
