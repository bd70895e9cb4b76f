// Thermodynamic functions of the ideal gas with cp(T) = c1 + c2 T + c3 T^2.
// Enthalpy and entropy count from the reference state (TSTD, PSTD, HSTD,
// SSTD). Every value is single precision, every operation in the order the
// formulas below give.
#pragma once

namespace kovral {

// Thrown by TFUN when its Newton iteration has not converged in 1000 steps:
// the sought enthalpy, the enthalpy of the last iterate and the last iterate.
struct TfunFailure {
  float H, HX, TX;
};

// Specific enthalpy at T.
float HFUN(float T, float TSTD, float c1, float c2, float c3, float HSTD);

// Temperature whose specific enthalpy is H (Newton iteration from TSTD).
float TFUN(float H, float HSTD, float c1, float c2, float c3, float TSTD);

// Specific entropy at T and P.
float SFUN(float T, float P, float TSTD, float PSTD, float c1, float c2, float c3, float RGAS,
           float SSTD);

// Pressure at which the specific entropy at T equals S.
float PFUN(float S, float T, float SSTD, float TSTD, float c1, float c2, float c3, float RGAS,
           float PSTD);

// Polytropic specific flow work from state 1 to state 2.
float YFUN(float H1, float H2, float S1, float S2, float T1, float T2, float c1, float c2,
           float c3);

}  // namespace kovral
