// The reversible mean of a flow, and the coefficients that measure its
// mixed-out state against it. One formula for the whole surface and for
// each triangle of the short-time averaging.
#pragma once

#include "gas/gas_data.h"
#include "surface/mixout.h"

namespace kovral {

// The mass-flow-weighted specific values of a flow: enthalpy, kinetic energy
// (J/kg) and entropy (J/(kg K)).
struct WeightedValues {
  float hS, KS, sS;
};

struct ReversibleMean {
  float TS;    // reversible static temperature: that of the weighted enthalpy, K
  float pS;    // reversible static pressure: that of the weighted entropy at TS, Pa
  float CHI;   // pressure recovery: flow work from the reversible to the mixed-out state over KS
  float XI;    // residual kinetic energy: the mixed-out kinetic energy over KS
  float ZETA;  // dissipation: (1 - CHI) - XI
};

// The reversible state of the weighted values w and the coefficients of the
// mixed-out state D against it. Throws TfunFailure where TFUN does.
ReversibleMean reversible_mean(const GasData& gas, const WeightedValues& w, const MixoutState& D);

}  // namespace kovral
