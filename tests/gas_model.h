// The gas model in double precision, straight from its definitions, for
// comparisons with the program's single-precision arithmetic.
#pragma once

#include <cmath>

#include "gas/gas_data.h"

namespace kovral_test {

inline double cp_double(const kovral::GasData& g, double T) { return g.CPPOL[0] + (g.CPPOL[1] + g.CPPOL[2] * T) * T; }

// h(T): the integral of cp from TSTD to T plus HSTD.
inline double enthalpy_double(const kovral::GasData& g, double T) {
  const double T0 = g.TSTD;
  return g.HSTD + g.CPPOL[0] * (T - T0) + 0.5 * g.CPPOL[1] * (T * T - T0 * T0) +
         g.CPPOL[2] / 3.0 * (T * T * T - T0 * T0 * T0);
}

// s(T, p): SSTD plus the integral of cp/T from TSTD to T, minus R ln(p/PSTD).
inline double entropy_double(const kovral::GasData& g, double T, double p) {
  const double T0 = g.TSTD;
  return g.SSTD - g.RGAS * std::log(p / g.PSTD) + g.CPPOL[0] * std::log(T / T0) + g.CPPOL[1] * (T - T0) +
         0.5 * g.CPPOL[2] * (T * T - T0 * T0);
}

// The temperature of enthalpy H, by bisection on -200..4000 K (for gases
// whose cp is positive there).
inline double temperature_double(const kovral::GasData& g, double H) {
  double lo = -200.0, hi = 4000.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (enthalpy_double(g, mid) < H ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace kovral_test
