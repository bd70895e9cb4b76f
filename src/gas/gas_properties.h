// Thermodynamic functions of the gas. Every value is single precision, every
// operation in the order the formulas of gas_properties.cpp give.
#pragma once

#include "gas/gas_data.h"

namespace kovral {

// Thrown by TFUN when its Newton iteration has not converged in 1000 steps:
// the sought enthalpy, the enthalpy of the last iterate and the last iterate.
struct TfunFailure {
  float H, HX, TX;
};

// Specific heat capacity at T, J/(kg K).
float cp(const GasData& gas, float T);

// Specific enthalpy at T.
float HFUN(const GasData& gas, float T);

// Temperature whose specific enthalpy is H (Newton iteration from TSTD).
float TFUN(const GasData& gas, float H);

// Specific entropy at T and P.
float SFUN(const GasData& gas, float T, float P);

// Pressure at which the specific entropy at T equals S.
float PFUN(const GasData& gas, float S, float T);

// Polytropic specific flow work from state 1 (H1, S1, T1) to state 2.
float YFUN(const GasData& gas, float H1, float H2, float S1, float S2, float T1, float T2);

}  // namespace kovral
