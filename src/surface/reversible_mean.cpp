/*
 * Takes TS from the weighted enthalpy and pS from the weighted entropy, then scales YFUN's result
 * and eD by KS.
 */
#include "surface/reversible_mean.h"

#include "gas/gas_properties.h"

namespace kovral {

ReversibleMean reversible_mean(const GasData& gas, const WeightedValues& w, const MixoutState& D) {
  ReversibleMean r;
  r.TS = TFUN(gas, w.hS);
  r.pS = PFUN(gas, w.sS, r.TS);
  const float y = YFUN(gas, w.hS, D.hD, w.sS, D.sD, r.TS, D.TD);
  r.CHI = y / w.KS;
  r.XI = D.eD / w.KS;
  // CHI + XI + ZETA is 1 by construction.
  r.ZETA = (1.0f - r.CHI) - r.XI;
  return r;
}

}  // namespace kovral
