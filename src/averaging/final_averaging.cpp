#include "averaging/final_averaging.h"

#include <cmath>

#include "averaging/dialogue.h"
#include "averaging/mixout.h"
#include "averaging/text_records.h"
#include "gas/gas_properties.h"

namespace kovral {

void check_sums_defined(RunState& state) {
  const SurfaceSums& sums = state.sums;
  const std::array<float, 3>& A = sums.SAV;
  if (sums.SMDOT == 0.0f || !std::isfinite(sums.SMDOT))
    stop_with_message(state.console, FreeLine().text("MASSENSTROM NULL").record());
  if ((A[0] * A[0] + A[1] * A[1]) + A[2] * A[2] == 0.0f)
    stop_with_message(state.console, FreeLine().text("FLAECHE NULL").record());
}

namespace {

// A mean that is not finite (overflowing sums, a gas that gives no
// temperature) is no result: the run stops before the E file is written.
// CHI (and ZETA with it) may be undefined where the two states coincide.
void check_means_finite(RunState& state) {
  const FinalMeans& m = state.means;
  const float values[] = {m.vD[0], m.vD[1], m.vD[2], m.pD, m.TD, m.KS, m.pS, m.TS, m.XI};
  for (float v : values)
    if (!std::isfinite(v)) stop_with_message(state.console, FreeLine().text("MITTELWERTE UNGUELTIG").record());
}

}  // namespace

void run_final_averaging(RunState& state) {
  const SurfaceSums& sums = state.sums;
  const GASDAT& gas = state.gas;
  MixoutInput in;
  in.A = sums.SAV;
  in.m = sums.SMDOT;
  for (int i = 0; i < 3; ++i) in.I[i] = sums.SMV[i] + sums.SPF[i];
  in.ht = (sums.SHD + sums.SED) / sums.SMDOT;
  in.rho0 = state.tri.RHO[0];
  const MixoutState D = MIXOUT(in, gas, {true, 0}, state.console);

  const float hS = sums.SHS / sums.SMDOT;
  state.console.output.line(FreeLine().text("HS").real(hS).record());
  const float KS = sums.SKS / sums.SMDOT;
  const float sS = sums.SSS / sums.SMDOT;
  const float c1 = gas.c1(), c2 = gas.c2(), c3 = gas.c3();
  const float TS = TFUN(hS, gas.HSTD, c1, c2, c3, gas.TSTD);
  const float pS = PFUN(sS, TS, gas.SSTD, gas.TSTD, c1, c2, c3, gas.RGAS, gas.PSTD);
  const float y = YFUN(hS, D.hD, sS, D.sD, TS, D.TD, c1, c2, c3);

  FinalMeans& means = state.means;
  means.vD = D.vD;
  means.pD = D.pD;
  means.TD = D.TD;
  means.KS = KS;
  means.pS = pS;
  means.TS = TS;
  means.CHI = y / KS;
  means.XI = D.eD / KS;
  check_means_finite(state);
}

}  // namespace kovral
