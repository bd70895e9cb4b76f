#include "surface/final_averaging.h"

#include <cmath>

#include "surface/reversible_mean.h"
#include "surface/surface_stops.h"

namespace kovral {
namespace {

// A mean that is not finite (overflowing sums, a gas that gives no
// temperature) is no result, and neither is a mixed-out or reversible static
// pressure or temperature that is not above zero: a state without physical
// meaning, which the mixed-out iteration can end on when a pass leaves the
// physical range, or an entropy reference far off the entropy of the flow.
// Nor is a reversible kinetic energy that is not above zero, which triangles
// facing against the flow (their mass flows count negative) can give: CHI,
// XI and ZETA are shares of it. The run stops before the E file is written.
// CHI (and ZETA with it) may be undefined where the two states coincide;
// that alone is no reason to stop.
bool means_valid(const FinalMeans& m) {
  const float finite[] = {m.vD[0], m.vD[1], m.vD[2], m.pD, m.TD, m.KS, m.pS, m.TS, m.XI};
  const float positive[] = {m.pD, m.TD, m.KS, m.pS, m.TS};
  for (float v : finite)
    if (!std::isfinite(v)) return false;
  for (float v : positive)
    if (!(v > 0.0f)) return false;
  return true;
}

void check_means_valid(const FinalMeans& m) {
  if (!means_valid(m)) throw UndefinedSurface::invalid_means;
}

}  // namespace

void check_sums_defined(const SurfaceSums& sums) {
  if (sums.SMDOT == 0.0f || !std::isfinite(sums.SMDOT)) throw UndefinedSurface::no_mass_flow;
  if (squared_length(sums.SAV) == 0.0f) throw UndefinedSurface::no_area;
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

  const WeightedValues w{sums.SHS / sums.SMDOT, sums.SKS / sums.SMDOT, sums.SSS / sums.SMDOT};
  if (progress.on_reversible_enthalpy) progress.on_reversible_enthalpy(w.hS);
  const ReversibleMean S = reversible_mean(gas, w, D);

  FinalMeans means;
  means.vD = D.vD;
  means.pD = D.pD;
  means.TD = D.TD;
  means.KS = w.KS;
  means.pS = S.pS;
  means.TS = S.TS;
  means.CHI = S.CHI;
  means.XI = S.XI;
  means.ZETA = S.ZETA;
  check_means_valid(means);
  return means;
}

}  // namespace kovral
